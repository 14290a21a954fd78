/*
 * Checks that renderer names of software rasterisers are told from those of GPUs; built only along
 * with the window code.
 */
#ifdef COBBLETON_HAS_WINDOW

#include <gtest/gtest.h>

#include "platform/desktop.h"

namespace {

TEST(DesktopTest, SoftwareRasterisersAreToldFromGpus) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // The Radeon's name contains LLVM just as llvmpipe's does, so that word alone must not mark a
  // renderer as software.
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                        Case{"Google SwiftShader", true}, Case{"Software Rasterizer", true},
                        Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                        Case{"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false},
                        Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, Case{"", false}}) {
    EXPECT_EQ(platform::IsSoftwareRasteriser(c.renderer), c.software) << c.renderer;
  }
}

}  // namespace

#endif  // COBBLETON_HAS_WINDOW
