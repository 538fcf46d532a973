# Registrations (WF_COMPONENT and friends) are static initialisers. A static
# library's object file that nothing else references is dropped by the linker,
# and its registrations with it. So the programs that need every type get the
# object files of every library that holds registrations linked in directly:
#
#   webfling_register_types(wf_game)        # in the library's CMakeLists
#   webfling_link_types(webfling-validate)  # in a program's CMakeLists
#
# Object files, not whole-archive links: a registered library also reaches a
# program through other libraries' dependencies, and two whole-archive copies
# of one archive would define everything twice. An archive after its own
# object files adds nothing, so any number of ordinary links are harmless.

set_property(GLOBAL PROPERTY WEBFLING_TYPE_LIBRARIES "")
set_property(GLOBAL PROPERTY WEBFLING_TYPE_CONSUMERS "")

function(webfling_register_types)
  foreach(lib ${ARGN})
    get_property(libs GLOBAL PROPERTY WEBFLING_TYPE_LIBRARIES)
    if(NOT lib IN_LIST libs)
      set_property(GLOBAL APPEND PROPERTY WEBFLING_TYPE_LIBRARIES ${lib})
    endif()
  endforeach()
endfunction()

# Links the object files of the given libraries into one target.
function(webfling_link_whole target)
  foreach(lib ${ARGN})
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# Runs once, when the whole tree has been read, so libraries registered after
# a program was declared still reach it.
function(webfling_apply_type_links)
  get_property(libs GLOBAL PROPERTY WEBFLING_TYPE_LIBRARIES)
  get_property(consumers GLOBAL PROPERTY WEBFLING_TYPE_CONSUMERS)
  foreach(target ${consumers})
    webfling_link_whole(${target} ${libs})
  endforeach()
endfunction()

function(webfling_link_types target)
  get_property(consumers GLOBAL PROPERTY WEBFLING_TYPE_CONSUMERS)
  if(NOT consumers)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL webfling_apply_type_links)
  endif()
  set_property(GLOBAL APPEND PROPERTY WEBFLING_TYPE_CONSUMERS ${target})
endfunction()
