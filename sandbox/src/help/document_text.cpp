/*
 * Turns an uploaded file into text, choosing the path by the extension of its name. Plain text
 * comes back as it is. Photos and PDFs are written to a TempFile, and run starts an external
 * reader on that file and collects its output through a pipe. The temporary file must outlive the
 * child, which holds because run waits for the child before documentText returns. Failures come
 * back as a TextError value with a message to show.
 */
#include "help/document_text.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "util/crypto.h"

extern char** environ;

namespace veskar::help {

namespace {

constexpr std::size_t kMaxText = 2 * 1024 * 1024;

// Folding the case lets "Lista.PDF" give "pdf"; a name without a dot gives an empty string, which
// matches no known type.
std::string extensionOf(std::string_view name) {
  auto dot = name.rfind('.');
  std::string ext(dot == std::string_view::npos ? "" : name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return ext;
}

// A file under the system's temporary folder with a name drawn here (never the upload's name),
// removed when it goes out of scope.
class TempFile {
 public:
  explicit TempFile(const std::string& extension)
      : path_(std::filesystem::temp_directory_path() / ("veskar-price-list-" + crypto::uuid4() + "." + extension)) {}
  ~TempFile() {
    // The error_code overload reports failure without throwing, so a file that was never created
    // does not make the destructor throw.
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  bool write(std::string_view bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Owns one descriptor, with -1 meaning none. Copying is deleted because two owners would close the
// same number twice.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // May be called early: the descriptor becomes -1, so the destructor then has nothing to close.
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Runs the program (looked up on PATH) with exactly these arguments and answers what it wrote
// on its standard output, or nullopt when it could not run or failed.
std::optional<std::string> run(const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  Fd readEnd(fds[0]), writeEnd(fds[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, readEnd.get());
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  // The pointers borrow from args, which stays alive until the child has been spawned and waited
  // for.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Tesseract's OpenMP threads crawl when the machine is busy; one thread per page is steady.
  static std::string oneThread = "OMP_THREAD_LIMIT=1";
  std::vector<char*> env;
  // An inherited OMP_THREAD_LIMIT is left out so that the value appended below is the only one the
  // child sees.
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("OMP_THREAD_LIMIT=", 0) != 0) env.push_back(*e);
  env.push_back(oneThread.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed before reading. While it stays open, read
  // never reports end of file, and the loop below would hang after the child exits.
  writeEnd.reset();
  if (spawned != 0) return std::nullopt;
  std::string out;
  char buffer[8192];
  for (ssize_t n; (n = ::read(readEnd.get(), buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Past the cap the loop keeps reading but discards the data, so the child is not stuck on a
    // full pipe and waitpid can finish. The chunk that crosses the cap is kept whole, so the
    // result may exceed kMaxText by up to 8191 bytes.
    if (out.size() < kMaxText) out.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A missing program can show up either as a spawn error above or as a child that exits with 127;
  // both end as nullopt.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// Empty text counts as blank too, and so does a form feed, which pdftotext puts out between pages
// even when they hold no text.
bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isspace(ch); });
}

}  // namespace

bool isImageName(std::string_view fileName) {
  std::string ext = extensionOf(fileName);
  return ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "webp";
}

bool isPdfName(std::string_view fileName) { return extensionOf(fileName) == "pdf"; }

TextResult documentText(std::string_view fileName, std::string_view bytes) {
  std::string ext = extensionOf(fileName);
  if (ext == "txt") return std::string(bytes);
  if (!isImageName(fileName) && !isPdfName(fileName))
    return TextError{"Adjunta una foto (JPG, PNG o WebP), un PDF, una hoja de cálculo o un archivo de texto."};
  // The extension has already matched the known list here, so no other part of the uploaded name
  // reaches the path.
  TempFile file(ext);
  if (!file.write(bytes)) return TextError{"No pude preparar el archivo para leerlo. Intenta de nuevo."};
  // The lone "-" makes each tool write to standard output, which is what run captures.
  std::optional<std::string> text = isPdfName(fileName)
                                        ? run({"pdftotext", "-layout", "-enc", "UTF-8", file.path(), "-"})
                                        : run({"tesseract", file.path(), "-", "-l", "spa"});
  if (!text)
    return TextError{isPdfName(fileName) ? "No pude leer el PDF. Revisa que el archivo no esté dañado."
                                         : "No pude leer la imagen. Revisa que sea una foto clara del listado."};
  if (blank(*text))
    return TextError{isPdfName(fileName) ? "El PDF no tiene texto legible. Adjunta una foto clara del listado."
                                         : "No encontré texto en la imagen. Adjunta una foto más clara del listado."};
  return *text;
}

}  // namespace veskar::help
