// Many documents in one convert command. Each file is converted by `quarn convert IN OUT` in a
// worker process of its own: a document that crashes or exhausts memory takes only its own
// conversion down, and no state of one conversion can reach another.
#include "batch.h"

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace quarn {

namespace {

namespace fs = std::filesystem;

// A name the worker's option parser could take for an option is passed as a relative path.
std::string AsArgument(const std::string& AName) {
  return !AName.empty() && AName[0] == '-' ? "./" + AName : AName;
}

int ProcessorCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

struct Job {
  std::string In;
  std::string Out;
  FILE* Err = nullptr;  // the worker's messages, read once it ends so lines of workers never mix
};

// What the worker said, without its "quarn: convert: " prefix (the batch names the file instead).
std::string WorkerMessage(FILE* AErr) {
  std::string text;
  std::rewind(AErr);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, AErr)) > 0) text.append(buf, n);
  for (const char* prefix : {"quarn: convert: ", "quarn: "})
    if (text.rfind(prefix, 0) == 0) {
      text.erase(0, std::strlen(prefix));
      break;
    }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A worker that was killed cannot remove the temporary its output was being written to: the
// batch removes the temporaries of that output (".NAME.<random>.tmp" beside it).
void RemoveTemporaries(const std::string& AOut) {
  const fs::path out(AOut);
  const std::string prefix = "." + out.filename().string().substr(0, 200) + ".";
  std::error_code ec;
  for (const fs::directory_entry& e :
       fs::directory_iterator(out.parent_path().empty() ? "." : out.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 4 && name.ends_with(".tmp"))
      fs::remove(e.path(), ec);
  }
}

}  // namespace

int QuarnParseJobs(const std::string& AText) {
  size_t used = 0;
  int n = 0;
  try {
    n = std::stoi(AText, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != AText.size() || n < 1 || n > 1024)
    throw std::invalid_argument("-j takes a number of workers from 1 to 1024, not \"" + AText + "\"");
  return n;
}

int QuarnBatchConvert(const char* AHost, const std::vector<std::string>& AFiles,
                      const TQuarnBatchOptions& AOptions) {
  if (AFiles.empty()) {
    std::fprintf(stderr, "quarn: convert: no input files\n");
    return 2;
  }
  // Every output is named before any work: two inputs that would write one output are refused
  // rather than one overwriting the other.
  std::vector<Job> jobs;
  std::map<std::string, std::string> byOutput;
  const fs::path dir(AOptions.OutDir.empty() ? "." : AOptions.OutDir);
  for (const std::string& in : AFiles) {
    const fs::path stem = fs::path(in).stem();
    if (stem.empty() || stem == "." || stem == "..") {
      std::fprintf(stderr, "quarn: convert: \"%s\" names no file\n", in.c_str());
      return 2;
    }
    const std::string out = (dir / stem).string() + "." + AOptions.To;
    auto [it, added] = byOutput.emplace(out, in);
    if (!added) {
      std::fprintf(stderr,
                   "quarn: convert: \"%s\" and \"%s\" would both be written to \"%s\"; nothing converted\n",
                   it->second.c_str(), in.c_str(), out.c_str());
      return 2;
    }
    jobs.push_back({in, out, nullptr});
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) {
    std::fprintf(stderr, "quarn: convert: cannot make the output folder \"%s\": %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : "a file of that name exists");
    return 2;
  }

  const int workers =
      std::min<int>(AOptions.Jobs > 0 ? AOptions.Jobs : ProcessorCount(), static_cast<int>(jobs.size()));
  const bool progress = isatty(STDERR_FILENO) != 0;
  std::map<pid_t, size_t> running;
  size_t next = 0, done = 0, failed = 0;
  auto showProgress = [&] {
    if (progress)
      std::fprintf(stderr, "\r\033[Kconverted %zu of %zu%s", done, jobs.size(),
                   failed ? (", " + std::to_string(failed) + " failed").c_str() : "");
  };
  auto report = [&](const Job& AJob, const std::string& AMessage) {
    if (progress) std::fputs("\r\033[K", stderr);
    std::fprintf(stderr, "quarn: convert: %s: %s\n", AJob.In.c_str(), AMessage.c_str());
  };
  showProgress();
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && static_cast<int>(running.size()) < workers) {
      Job& job = jobs[next++];
      std::vector<std::string> args{AHost, "convert", AsArgument(job.In), AsArgument(job.Out)};
      args.insert(args.end(), AOptions.ConvertArgs.begin(), AOptions.ConvertArgs.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      job.Err = std::tmpfile();
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      if (job.Err) posix_spawn_file_actions_adddup2(&actions, fileno(job.Err), STDERR_FILENO);
      pid_t pid = 0;
      const int rc = job.Err ? posix_spawn(&pid, AHost, &actions, nullptr, argv.data(), environ) : errno;
      posix_spawn_file_actions_destroy(&actions);
      if (rc != 0) {
        if (job.Err) std::fclose(job.Err);
        job.Err = nullptr;
        ++done;
        ++failed;
        report(job, std::string("cannot start a worker: ") + std::strerror(rc));
        showProgress();
        continue;
      }
      running.emplace(pid, next - 1);
    }
    if (running.empty()) continue;
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      std::fprintf(stderr, "quarn: convert: lost the workers: %s\n", std::strerror(errno));
      return 1;
    }
    auto it = running.find(pid);
    if (it == running.end()) continue;
    Job& job = jobs[it->second];
    running.erase(it);
    ++done;
    std::string message = job.Err ? WorkerMessage(job.Err) : std::string();
    if (job.Err) std::fclose(job.Err);
    job.Err = nullptr;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++failed;
      if (WIFSIGNALED(status)) {
        RemoveTemporaries(job.Out);
        message += (message.empty() ? "" : "; ") + std::string("the conversion was stopped by signal ") +
                   std::to_string(WTERMSIG(status));
      }
      report(job, message.empty() ? "failed" : message);
    }
    showProgress();
  }
  if (progress) std::fputs("\n", stderr);
  if (failed) std::fprintf(stderr, "quarn: convert: %zu of %zu files failed\n", failed, jobs.size());
  return failed ? 1 : 0;
}

}  // namespace quarn
