# The renderer's CPU side (shapes, the font and its cache) needs no window: without the desktop
# front end its tests compile those files in. With it, the tests link the front end, and its
# GL tests (which skip where there is no display) also run under a virtual X server.
if(COBBLETON_WINDOW)
  target_link_libraries(platform_tests PRIVATE cobbleton_platform)
  add_test(NAME platform.renderer_under_xvfb
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/under_xvfb.sh $<TARGET_FILE:platform_tests> --gtest_filter=SceneRendererTest.*)
  set_tests_properties(platform.renderer_under_xvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
else()
  # The font packs its glyphs with the rectangle packer the window build links in through ImGui.
  target_sources(platform_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/meshes.cpp ${CMAKE_SOURCE_DIR}/platform/font.cpp
                                        ${CMAKE_SOURCE_DIR}/platform/island_meshes.cpp ${CMAKE_SOURCE_DIR}/platform/block_meshes.cpp
                                        ${CMAKE_SOURCE_DIR}/platform/ui_batches.cpp ${CMAKE_SOURCE_DIR}/platform/ui_watch.cpp
                                        ${CMAKE_SOURCE_DIR}/platform/imgui_rect_pack.c)
endif()
target_include_directories(platform_tests PRIVATE ${CMAKE_SOURCE_DIR} /usr/include/stb)
