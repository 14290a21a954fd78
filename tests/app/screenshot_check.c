/* Checks a screenshot of the window: the picture is not one flat colour, and the middle of it
 * (where the site stands) holds blocks: several distinct, saturated colours.
 * Usage: screenshot_check FILE.png; exit 0 when it looks like a game, 1 otherwise. */
#include <stdio.h>
#include <stdlib.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: screenshot_check FILE.png\n");
    return 2;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(argv[1], &w, &h, &n, 3);
  if (!px) {
    fprintf(stderr, "cannot read %s: %s\n", argv[1], stbi_failure_reason());
    return 1;
  }
  long differing = 0;
  for (long i = 0; i < (long)w * h; ++i)
    if (abs(px[i * 3] - px[0]) + abs(px[i * 3 + 1] - px[1]) + abs(px[i * 3 + 2] - px[2]) > 24) ++differing;
  /* Colours of the middle third, binned coarsely; a block face is a saturated bin. */
  int bins[512] = {0};
  int saturated = 0;
  for (int y = h / 3; y < 2 * h / 3; ++y)
    for (int x = w / 4; x < 3 * w / 4; ++x) {
      const unsigned char* p = px + ((long)y * w + x) * 3;
      int mx = p[0], mn = p[0];
      for (int c = 1; c < 3; ++c) {
        if (p[c] > mx) mx = p[c];
        if (p[c] < mn) mn = p[c];
      }
      bins[(p[0] >> 5) * 64 + (p[1] >> 5) * 8 + (p[2] >> 5)]++;
      if (mx - mn > 40) ++saturated;
    }
  const int area = (h / 3) * (w / 2);
  int colours = 0;
  for (int i = 0; i < 512; ++i)
    if (bins[i] > area / 200) ++colours;
  stbi_image_free(px);
  printf("%dx%d, %ld pixels differ from the corner, %d colours and %d%% saturated in the middle\n", w, h, differing,
         colours, saturated * 100 / (area ? area : 1));
  if (differing < (long)w * h / 10) {
    fprintf(stderr, "the picture is (nearly) one flat colour\n");
    return 1;
  }
  if (colours < 6 || saturated < area / 5) {
    fprintf(stderr, "no blocks in the middle of the picture\n");
    return 1;
  }
  return 0;
}
