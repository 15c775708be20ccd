# cmake -DCXX=<compiler> -DSOURCE_DIR=<tests/linking> -DINCLUDE=<include/> -DLIBRARY=<libLxSysCOMD>
#       -DOUTPUT=<file> [-DRUNTIME=<link options of a runtime the library needs>] -P expect_copies_refused.cmake
# Succeeds only if a unit including the blocks' header is stopped when it
# is compiled as a position-independent executable, and a program that
# declares a block itself is refused by the linker, built either way (or,
# built position-independent by a compiler that makes no copy, linked
# without a copy of the block), and one that declares a block by its legacy
# name stops on the undefined name.
execute_process(COMMAND ${CXX} -std=c++20 -fPIE -I${INCLUDE} -c ${SOURCE_DIR}/pie_unit.cpp -o ${OUTPUT}.o
                RESULT_VARIABLE result ERROR_VARIABLE err)
if(result EQUAL 0 OR NOT err MATCHES "compiled with -fPIC")
  message(FATAL_ERROR "a -fPIE unit reading the blocks was not stopped with what to do:\n${err}")
endif()
foreach(mode "-fPIE;-pie" "-fno-pic;-no-pie")
  # The program is compiled without the runtime's instrumentation (which
  # reaches a global through the global offset table) and linked with it.
  execute_process(COMMAND ${CXX} ${mode} -c ${SOURCE_DIR}/copying_host.cpp -o ${OUTPUT}.host.o
                  RESULT_VARIABLE result ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${mode}: the program did not compile:\n${err}")
  endif()
  execute_process(COMMAND ${CXX} ${mode} ${RUNTIME} ${OUTPUT}.host.o ${LIBRARY} -o ${OUTPUT}
                  RESULT_VARIABLE result ERROR_VARIABLE err)
  if(result EQUAL 0)
    # A compiler that reaches an undefined global of a position-independent
    # executable through the global offset table (clang) makes no copy: the
    # program reads the library's block, which is as sound as a refusal.
    find_program(READELF readelf)
    if(READELF)
      execute_process(COMMAND ${READELF} -rW ${OUTPUT} OUTPUT_VARIABLE relocations COMMAND_ERROR_IS_FATAL ANY)
    endif()
    if(NOT READELF OR relocations MATCHES "R_X86_64_COPY[^\n]*kov_comd_")
      message(FATAL_ERROR "${mode}: a program that copies a shared block was linked")
    endif()
    continue()
  endif()
  if(NOT err MATCHES "copy relocation against non-copyable protected symbol")
    message(FATAL_ERROR "${mode}: the link failed for another reason:\n${err}")
  endif()
endforeach()
# A block declared under its legacy name names no block at all: the link
# stops on the undefined name.
execute_process(COMMAND ${CXX} -fPIE -pie ${RUNTIME} ${SOURCE_DIR}/plain_name_host.cpp ${LIBRARY} -o ${OUTPUT}.plain
                RESULT_VARIABLE result ERROR_VARIABLE err)
if(result EQUAL 0 OR NOT err MATCHES "undefined (reference to `data'|symbol: data)")
  message(FATAL_ERROR "a program declaring a block by its legacy name was not refused on the undefined name:\n${err}")
endif()
