# Every public header compiles alone: one translation unit per header, made
# at configure time, that includes nothing else. The headers are found, not
# listed, so that a new public header is checked from its first build.
file(GLOB_RECURSE kov_public_headers CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/include/kov/*.h
     ${CMAKE_SOURCE_DIR}/legacy/*/include/*.h ${CMAKE_SOURCE_DIR}/legacy/*/*/include/*.h
     ${CMAKE_SOURCE_DIR}/host/*/*/include/*.h ${CMAKE_SOURCE_DIR}/exchange/*/include/*.h
     ${CMAKE_SOURCE_DIR}/tests/fixtures/include/*.h)
set(kov_header_units)
set(kov_header_dirs)
foreach(h ${kov_public_headers})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${h})
  string(MAKE_C_IDENTIFIER ${rel} id)
  set(unit ${CMAKE_BINARY_DIR}/headercheck/${id}.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${h}\"\n")
  list(APPEND kov_header_units ${unit})
  get_filename_component(dir ${h} DIRECTORY)
  list(APPEND kov_header_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES kov_header_dirs)
add_library(kov_headercheck OBJECT ${kov_header_units})
target_include_directories(kov_headercheck PRIVATE ${kov_header_dirs})
