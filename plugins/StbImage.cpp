// The one translation unit that compiles stb_image, limited to the formats the plug-in reads.
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_PSD
#define STBI_ONLY_PNM
#include "plugins/StbImageImplementation.h"
