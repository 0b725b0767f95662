# classfile_web: the class-file tool's rules for roster's web page, as classfile.js and
# classfile.wasm (a module of its own that the page loads beside roster's).
include(${CMAKE_CURRENT_LIST_DIR}/core.cmake)
add_executable(classfile_web ${CMAKE_CURRENT_LIST_DIR}/web.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/nfc_web.cpp)
target_link_libraries(classfile_web PRIVATE classfile_core)
target_link_options(classfile_web PRIVATE --bind -sMODULARIZE=1 -sEXPORT_NAME=ClassfileModule
                    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
                    "-sEXPORTED_FUNCTIONS=['_malloc','_free']")
set_target_properties(classfile_web PROPERTIES OUTPUT_NAME classfile)
