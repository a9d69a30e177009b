// The implementations of the single-file stb libraries the renderer uses (font baking and
// PNG writing), and of the rectangle packer Debian's static Dear ImGui expects from us. The
// packer comes first: ImGui hands stb_truetype's pack context to it, so stb_truetype must be
// built on the real packer, not its own fallback. Their code trips our warning flags, which
// are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop
