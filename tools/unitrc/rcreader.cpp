// The resource script reader.
#include "rcreader.h"

#include "parser.h"
#include "preprocessor.h"

namespace unitrc {

std::string Diagnostic::Format() const {
  if (file.empty()) return "unitrc: error: " + message;
  if (line == 0) return file + ": error: " + message;
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " + message;
}

ReadResult ReadScript(const std::string& path, const Options& options, FileSource& files) {
  ReadResult result;
  // Outside the try: an error's position names a file that Sources keeps.
  Sources sources(files, options);
  try {
    Preprocessor preprocessor(sources, options);
    Parser parser(preprocessor.Run(path), sources);
    Script script;
    script.resources = parser.Parse();
    script.filesRead = sources.FilesRead();
    result.script = std::move(script);
  } catch (const ScriptError& error) {
    Diagnostic diagnostic;
    if (error.where.file) diagnostic.file = *error.where.file;
    diagnostic.line = error.where.line;
    diagnostic.column = error.where.column;
    diagnostic.message = error.message;
    result.error = std::move(diagnostic);
  }
  return result;
}

}  // namespace unitrc
