# Compiles a file that includes HEADER with the include directories a target compiles with
# (INCLUDES, a list) and checks the outcome against EXPECT: "found" when the header must
# compile, "missing" when the compiler must not find it.
#   cmake -DCOMPILER=... -DINCLUDES=... -DHEADER=... -DEXPECT=found|missing -DWORK=... -P CheckReach.cmake
file(MAKE_DIRECTORY ${WORK})
string(MAKE_C_IDENTIFIER "${HEADER}" name)
set(source ${WORK}/${name}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
set(flags -std=c++20 -fsyntax-only -fPIC)
foreach(dir IN LISTS INCLUDES)
    list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} ${flags} ${source} RESULT_VARIABLE status ERROR_VARIABLE errors)
string(FIND "${errors}" "${HEADER}: No such file" notFound)
if(EXPECT STREQUAL "found" AND NOT status EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile here:\n${errors}")
elseif(EXPECT STREQUAL "missing" AND notFound EQUAL -1)
    message(FATAL_ERROR "${HEADER} should be out of reach here:\n${errors}")
endif()
