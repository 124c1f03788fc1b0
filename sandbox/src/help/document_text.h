#pragma once
// The text of a printed price list: photos read by Tesseract (Spanish data), PDFs by poppler's
// pdftotext, plain text files as they are. Each tool runs as a child process with an argument
// vector, on a temporary file this service names itself.
#include <string>
#include <string_view>
#include <variant>

namespace veskar::help {

struct TextError {
  std::string message;  // in the user's words
};

using TextResult = std::variant<std::string, TextError>;

// By the file name's extension: .jpg .jpeg .png .webp (OCR), .pdf (text layer), .txt.
TextResult documentText(std::string_view fileName, std::string_view bytes);

bool isImageName(std::string_view fileName);
bool isPdfName(std::string_view fileName);

}  // namespace veskar::help
