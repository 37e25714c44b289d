# Turns a book image into the C++ source of DefaultBookImage(), the image right after the viewer
# mark: cmake -DIMAGE=... -DOUTPUT=... -P
file(READ ${IMAGE} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR bytes "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" body "${body}")
file(WRITE ${OUTPUT}.new
"// Generated from ${IMAGE} at build time; do not edit.\n"
"#include \"book/default_book.h\"\n\n"
"namespace quire {\n\nnamespace {\n"
"// Aligned and padded to whole 64 KB windows: a book executable, which never reads this image,\n"
"// then keeps none of it resident, as the kernel maps file pages in such windows.\n"
"struct alignas(65536) Carrier {\n  std::array<char, kViewerMark.size()> mark;\n  uint8_t image[${bytes}];\n};\n"
"constexpr Carrier kCarrier = {ViewerMarkBytes(), {\n${body}}};\n}  // namespace\n\n"
"std::span<const uint8_t> DefaultBookImage() { return kCarrier.image; }\n\n}  // namespace quire\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
