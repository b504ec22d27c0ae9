// tinygltf's implementation for the browser build. The game reads and writes the images itself, so
// tinygltf's bundled image code stays out.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

namespace tinygltf {

// The models carry no images: a file that has one says so instead of decoding it.
bool LoadImageData(Image*, const int, std::string* err, std::string*, int, int, const unsigned char*, int, void*) {
    if (err) *err += "images inside models are not read in the browser build\n";
    return false;
}

bool WriteImageData(const std::string*, const std::string*, const Image*, bool, std::string*, void*) { return false; }

}  // namespace tinygltf
