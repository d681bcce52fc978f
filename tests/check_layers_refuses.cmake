# The layer check run on a small tree of deliberate faults: it must fail, naming each of them, and
# leave alone what the layers allow.
set(tree ${WORK_DIR}/layers-fixture)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/src/data/Record.cpp "#include \"world/LGD_Map.h\"\n#include \"base/FileAccess.h\"\n")
file(WRITE ${tree}/src/world/Reader.cpp
     "#include <fstream>\nint Count(const char* p) { std::ifstream in(p); return in.good(); }\nint fopenCount;\n")
file(WRITE ${tree}/src/menu/Home.cpp "const char* Home() { return std::getenv(\"HOME\"); }\n")
file(WRITE ${tree}/src/base/Door.cpp "void Open() { auto* f = fopen(\"x\", \"r\"); (void)f; }\n")
file(WRITE ${tree}/src/platform/Env.cpp "const char* Env() { return getenv(\"X\"); }\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECK} RESULT_VARIABLE result ERROR_VARIABLE out)
string(REGEX REPLACE "[ \n]+" " " out "${out}")
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with faults")
endif()
foreach(expected "3 fault(s)" "src/data/Record.cpp: #include \"world/LGD_Map.h\": data/ is below world/"
        "src/world/Reader.cpp: std::ifstream: files and the environment"
        "src/menu/Home.cpp: getenv: files and the environment")
  string(FIND "${out}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the layer check did not say \"${expected}\":\n${out}")
  endif()
endforeach()
