# classfile_core: what the class-file tool and roster's web page decide alike (sheets read and
# checked, builds planned, reports written as text), without the host's files. Who links it
# gives it Unicode's composed form: nfc_utf8proc.cpp on the host, nfc_web.cpp in the browser.
add_library(classfile_core STATIC
            ${CMAKE_CURRENT_LIST_DIR}/csv.cpp ${CMAKE_CURRENT_LIST_DIR}/text.cpp
            ${CMAKE_CURRENT_LIST_DIR}/sheet.cpp ${CMAKE_CURRENT_LIST_DIR}/plan.cpp
            ${CMAKE_CURRENT_LIST_DIR}/report_text.cpp)
target_include_directories(classfile_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(classfile_core PUBLIC roster_lib)
