// iconpack: turns a text picture into an icon file at build time.
//
//   iconpack <picture.txt> <output.ico>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "ico_writer.h"
#include "picture.h"

// Converts in memory before the output is opened, so a picture that fails to parse leaves an
// existing output file as it was. The exit status is 2 for a wrong argument count, 1 when the
// input cannot be opened, parsed or the icon written, and 0 on success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: iconpack <picture.txt> <output.ico>\n");
    return 2;
  }

  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::fprintf(stderr, "iconpack: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());

  std::variant<iconpack::Picture, iconpack::ParseError> parsed = iconpack::ParsePicture(text);
  if (const auto* error = std::get_if<iconpack::ParseError>(&parsed)) {
    if (error->line > 0) {
      std::fprintf(stderr, "%s:%d: %s\n", argv[1], error->line, error->message.c_str());
    } else {
      std::fprintf(stderr, "%s: %s\n", argv[1], error->message.c_str());
    }
    return 1;
  }

  std::vector<uint8_t> ico = iconpack::EncodeIco(std::get<iconpack::Picture>(parsed));
  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
  output.close();
  // Closing flushes the buffered bytes, so this test also catches a write that fails only then.
  // Removing the file keeps a partial icon from passing for a finished one.
  if (!output) {
    std::fprintf(stderr, "iconpack: cannot write %s\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
