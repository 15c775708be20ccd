# cmake -DCXX=<compiler> -DSOURCE_DIR=<tests/linking> -DINCLUDE=<include/> -DLIBRARY=<libLxSysCOMD>
#       -DOUTPUT=<file> -P expect_copies_refused.cmake
# Succeeds only if a unit including the blocks' header is stopped when it
# is compiled as a position-independent executable, and a program that
# declares a block itself is refused by the linker, built either way.
execute_process(COMMAND ${CXX} -std=c++20 -fPIE -I${INCLUDE} -c ${SOURCE_DIR}/pie_unit.cpp -o ${OUTPUT}.o
                RESULT_VARIABLE result ERROR_VARIABLE err)
if(result EQUAL 0 OR NOT err MATCHES "compiled with -fPIC")
  message(FATAL_ERROR "a -fPIE unit reading the blocks was not stopped with what to do:\n${err}")
endif()
foreach(mode "-fPIE;-pie" "-fno-pic;-no-pie")
  execute_process(COMMAND ${CXX} ${mode} ${SOURCE_DIR}/copying_host.cpp ${LIBRARY} -o ${OUTPUT}
                  RESULT_VARIABLE result ERROR_VARIABLE err)
  if(result EQUAL 0)
    message(FATAL_ERROR "${mode}: a program that copies a shared block was linked")
  endif()
  if(NOT err MATCHES "copy relocation against non-copyable protected symbol")
    message(FATAL_ERROR "${mode}: the link failed for another reason:\n${err}")
  endif()
endforeach()
