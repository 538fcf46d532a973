// Paths inside the asset root and names that only look alike.
const char* const Clip = "Sounds/tmp/hit.ogg";
const char* const Key = "HOMEWORK";
const char* const Level = "NewLevels/usr/1";
