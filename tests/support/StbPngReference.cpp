// The test suites' own copy of stb_image, limited to PNG.
#define STBI_ONLY_PNG
#include "plugins/StbImageImplementation.h"

#include <climits>
#include <memory>

#include "tests/support/StbPngReference.h"

StbPngImage DecodeWithStb(std::string_view fileBytes) {
  StbPngImage image;
  if (fileBytes.size() > INT_MAX) {
    image.error = "too large";
    return image;
  }
  int channels = 0;
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(fileBytes.data()),
                            static_cast<int>(fileBytes.size()), &image.width, &image.height,
                            &channels, 4),
      &stbi_image_free);
  if (!pixels) {
    image.error = stbi_failure_reason();
    return image;
  }
  image.rgba.assign(pixels.get(),
                    pixels.get() + static_cast<size_t>(image.width) * image.height * 4);
  return image;
}
