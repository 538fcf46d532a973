# Registrations (WF_COMPONENT and friends) are static initialisers. A static
# library's object file that nothing else references is dropped by the linker,
# and its registrations with it. So libraries that hold registrations are
# linked whole into the programs that need every type:
#
#   webfling_register_types(wf_game)        # in the library's CMakeLists
#   webfling_link_types(webfling-validate)  # in a program's CMakeLists
#
# A program may also link such a library the ordinary way (through another
# library's DEPS); the override below makes every use of it whole-archive.

add_library(wf_all_types INTERFACE)
set_property(GLOBAL PROPERTY WEBFLING_TYPE_LIBRARIES "")
set_property(GLOBAL PROPERTY WEBFLING_TYPE_CONSUMERS "")

function(webfling_register_types)
  foreach(lib ${ARGN})
    get_property(libs GLOBAL PROPERTY WEBFLING_TYPE_LIBRARIES)
    if(NOT lib IN_LIST libs)
      set_property(GLOBAL APPEND PROPERTY WEBFLING_TYPE_LIBRARIES ${lib})
      target_link_libraries(wf_all_types INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
  endforeach()
endfunction()

# Runs once, when the whole tree has been read: every consumer gets the
# whole-archive override for every library registered by then.
function(webfling_apply_type_overrides)
  get_property(libs GLOBAL PROPERTY WEBFLING_TYPE_LIBRARIES)
  get_property(consumers GLOBAL PROPERTY WEBFLING_TYPE_CONSUMERS)
  foreach(target ${consumers})
    foreach(lib ${libs})
      set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
    endforeach()
  endforeach()
endfunction()

function(webfling_link_types target)
  target_link_libraries(${target} PRIVATE wf_all_types)
  get_property(consumers GLOBAL PROPERTY WEBFLING_TYPE_CONSUMERS)
  if(NOT consumers)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL webfling_apply_type_overrides)
  endif()
  set_property(GLOBAL APPEND PROPERTY WEBFLING_TYPE_CONSUMERS ${target})
endfunction()

# Links the given libraries whole into one target only (tests that bring
# their own test types, which must not reach the game's programs).
function(webfling_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
endfunction()
