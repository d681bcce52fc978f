# Fails when an include runs against the layer order of src/: a folder may include only itself and
# the folders before it in LAYERS; the host layer includes only the utilities and itself; host
# library headers appear only in src/platform/; files and the environment are opened only in
# src/base/ and src/platform/ (and the few files allowed below). A folder under src/ that is not in LAYERS fails
# too, so a new layer is placed in the order (and the README's Layout) before it gets code.
set(LAYERS base platform data gfx audio input ui game party world menu battle app)
set(HOST_HEADERS "SDL|fluidsynth|glib|mpg123|libav|libsw|ft2build|freetype|iconv")
# Files and the environment are reached through base/ (the one door that keeps game data inside
# the game's folders) and the host layer. The files below reach them directly, each for a reason
# of its own: the user's settings and the picture folder are found before any game is open, and
# the automation options name files on the command line, outside every game folder.
set(FILE_CALLS "(^|[^A-Za-z0-9_])(fopen|freopen|getenv|secure_getenv)[ \t]*\\(|std::(i|o)?fstream")
set(FILE_CALLS_ALLOWED
    src/app/Automation.cpp     # the user's picture folder for F8 screenshots
    src/app/InputRecorder.cpp  # --record FILE
    src/app/InputScript.cpp    # --input FILE
    src/app/UserSettings.cpp   # the per-user settings file, read before the game folder is known
    src/game/Startup.cpp)      # the temporary and documents folders the environment names

set(bad "")
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${ROOT}/src ${ROOT}/src/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${ROOT}/src/${entry})
    list(FIND LAYERS ${entry} rank)
    if(rank LESS 0)
      list(APPEND bad "src/${entry}/: a folder that is not in the layer order")
    endif()
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp
     ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/bench/*.cpp ${ROOT}/fuzz/*.cpp)
foreach(f ${files})
  if(NOT f MATCHES "^src/platform/")
    file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${HOST_HEADERS})")
    foreach(line ${lines})
      list(APPEND bad "${f}: ${line}: host library header outside src/platform/")
    endforeach()
  endif()
  # Only the layered code is ranked; src/main.cpp, tools, tests and benchmarks sit on top.
  if(NOT f MATCHES "^src/([^/]+)/")
    continue()
  endif()
  set(from ${CMAKE_MATCH_1})
  if(NOT from MATCHES "^(base|platform)$")
    list(FIND FILE_CALLS_ALLOWED ${f} allowed)
    if(allowed LESS 0)
      file(STRINGS ${ROOT}/${f} lines REGEX "${FILE_CALLS}")
      foreach(line ${lines})
        string(REGEX MATCH "(fopen|freopen|getenv|secure_getenv|std::(i|o)?fstream)" call "${line}")
        list(APPEND bad "${f}: ${call}: files and the environment are reached through base/ or the host layer")
      endforeach()
    endif()
  endif()
  list(FIND LAYERS ${from} from_rank)
  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line ${lines})
    string(REGEX MATCH "\"([^\"/]+)/" _ "${line}")
    set(to ${CMAKE_MATCH_1})
    list(FIND LAYERS ${to} to_rank)
    if(to_rank LESS 0)
      list(APPEND bad "${f}: ${line}: '${to}' is not a layer")
    elseif(from STREQUAL "platform" AND NOT to MATCHES "^(base|platform)$")
      list(APPEND bad "${f}: ${line}: the host layer includes only base/ and platform/")
    elseif(to_rank GREATER from_rank)
      list(APPEND bad "${f}: ${line}: ${from}/ is below ${to}/")
    endif()
  endforeach()
endforeach()

if(bad)
  list(LENGTH bad count)
  string(REPLACE ";" "\n" bad "${bad}")
  string(REPLACE ";" " < " order "${LAYERS}")
  message(FATAL_ERROR "${count} fault(s) against the layer order ${order}:\n${bad}")
endif()
