#pragma once
// Chooses the autoplay's next move from what the level shows, the way a
// player sizes a level up: smash a puppet into another, into a damager or an
// explosive, fling a deadly prop into a crowd, feed a cannon or a portal,
// tap what is in the way. A throw keeps the depth of its grab, so a target
// counts as reachable only when it crosses the thrown body's depth plane;
// what lies elsewhere is lobbed at as a last resort. Each move that killed
// nobody counts against doing the same again, so a level that resists one
// idea gets the next. What it learnt outlives a restart of the level (moves
// are known by the names of what they throw and aim at), and a restart
// counts against the attempt's opening move, so the next attempt opens
// differently instead of replaying the same sequence into the same dead end.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "engine/core/Math.h"
#include "tools/autoplay/LevelSurvey.h"

namespace wf {

class Camera;
class GameObject;
class PuppetHandler;
class Rigidbody;

class ThrowPlanner {
public:
    enum class Kind {
        Tap,                 // a breakable: the web breaks it
        PuppetIntoPuppet,    // both die
        PuppetIntoFallen,    // the last one standing, smashed into a fallen one
        PuppetIntoDamager,
        PuppetIntoExplosive, // its blast takes whoever stands near
        PropIntoCrowd,       // a prop that kills what it hits
        PuppetIntoCannon,    // shot on from there
        PuppetIntoPortal,    // carried to another spot, maybe another depth
        Lob,                 // at something in another depth plane: hope the tumble gets there
    };

    struct Move {
        Kind kind = Kind::Lob;
        GameObject* grabbed = nullptr;  // the thrown puppet or prop; the breakable of a tap
        PuppetHandler* thrower = nullptr;
        GameObject* target = nullptr;
        Vec2 pressAt{0};                // screen pixels, bottom-left origin
        Vec2 dragTo{0};
        // Into a cannon or a portal: the level takes the body over in its
        // entry volume; the finger lets go as the body reaches it.
        bool handOver = false;
        Vec3 entryMin{0};
        Vec3 entryMax{0};
        float score = 0;
    };

    // What the web's ray meets (the level's throw controller says); a body
    // behind anything in these layers cannot be grabbed.
    uint32_t hitLayers = 0xFFFFFFFBu;

    // The best move now, or none when nothing in view can be grabbed.
    // `screen`: its size in pixels.
    std::optional<Move> Choose(const LevelSurvey& survey, const Camera& camera, Vec2 screen);
    // A move begins; the first of an attempt is its opening.
    void Started(const Move& move) {
        if (!_opening) _opening = KeyOf(move);
    }
    // What the move led to; a move that killed nobody counts against itself.
    void Record(const Move& move, int kills);
    // The level was restarted after getting stuck: its opening was a dead end.
    void GiveUpAttempt();
    // A new level: nothing learnt yet.
    void Reset() {
        _misses.clear();
        _opening.reset();
    }

    // Depth a thrown body keeps: the world z of the part the press lands on.
    static float PlaneOf(const Rigidbody& grabbed);
    // Where on the screen a press lands on this puppet, as the camera's ray
    // confirms, and on which part; false when none of its parts shows.
    // Prefers the chest and hips, which carry the whole body.
    static bool GrabPoint(const Camera& camera, const PuppetHandler& puppet, uint32_t layers, Vec2& screen,
                          Rigidbody** grabbed);

private:
    // The thrown body and the target by their paths in the scene, which a
    // restart rebuilds alike.
    using Key = std::tuple<std::string, std::string, Kind>;
    static Key KeyOf(const Move& move);
    int Misses(const Move& move) const;

    std::map<Key, int> _misses;
    std::optional<Key> _opening; // the first move of this attempt
};

} // namespace wf
