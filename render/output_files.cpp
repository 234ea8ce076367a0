#include "render/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace render {

namespace {

struct TempFile {
    std::string temp;
    std::string target;
};

std::string Failure(const std::string& path, const char* what) {
    return path + ": " + what + ": " + std::strerror(errno);
}

// A name in the target's directory, so the final rename stays on one file
// system and is atomic.
std::string TempTemplate(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return dir + "." + base + ".tmp-XXXXXX";
}

mode_t CreationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> WriteTemp(const FinishedOutput& output, std::vector<TempFile>& temps) {
    std::string name = TempTemplate(output.path);
    const int fd = mkstemp(name.data());
    if (fd < 0) return Failure(output.path, "cannot create");
    temps.push_back({name, output.path});
    const bool ok = fchmod(fd, CreationMode()) == 0 && WriteAll(fd, output.bytes);
    const std::string error = ok ? "" : Failure(output.path, "cannot write");
    if (close(fd) != 0 && ok) return Failure(output.path, "cannot write");
    if (!ok) return error;
    return std::nullopt;
}

std::optional<std::string> WriteStandardOutput(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        return Failure("<stdout>", "cannot write");
    return std::nullopt;
}

void RemoveTemps(const std::vector<TempFile>& temps) {
    for (const TempFile& t : temps) unlink(t.temp.c_str());
}

std::optional<std::string> WriteInOrder(const std::vector<FinishedOutput>& outputs,
                                        std::vector<TempFile>& temps) {
    for (const FinishedOutput& o : outputs)
        if (o.path != "-")
            if (auto error = WriteTemp(o, temps)) return error;
    for (const FinishedOutput& o : outputs)
        if (o.path == "-")
            if (auto error = WriteStandardOutput(o.bytes)) return error;
    for (std::size_t i = 0; i < temps.size(); ++i) {
        if (rename(temps[i].temp.c_str(), temps[i].target.c_str()) != 0) {
            const std::string error = Failure(temps[i].target, "cannot replace");
            temps.erase(temps.begin(), temps.begin() + static_cast<std::ptrdiff_t>(i));
            return error;
        }
    }
    temps.clear();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteOutputs(const std::vector<FinishedOutput>& outputs) {
    std::vector<TempFile> temps;
    const std::optional<std::string> error = WriteInOrder(outputs, temps);
    if (error) RemoveTemps(temps);
    return error;
}

}  // namespace render
