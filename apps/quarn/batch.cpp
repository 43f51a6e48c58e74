// Many documents in one convert command. A few worker processes, each started once, take the
// files as the batch hands them out and convert them one after another in the same process.
// Starting a program (the dynamic loader, the first touch of a fresh heap, reading the font
// catalog) costs more than converting a small document, and eight programs starting together wait
// on the same kernel locks: with a program (or a forked child) for every file, eight at once did
// twice the work of one, most of it the kernel's. A worker keeps its heap, its font catalog and its
// loaded faces from one file to the next; what a document leaves behind must therefore never
// change the next one's output, which the library keeps to (each output is the single convert's).
// A document that crashes takes down its worker: it costs only that file, which is tried once
// more in a new worker.
#include "batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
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
  bool Retried = false;  // tried once more after its worker died
};

// The descriptor the batch and a worker talk over, on the worker's side.
constexpr int kWorkerSocket = 3;

// A worker process as the batch sees it.
struct Worker {
  pid_t Pid = -1;
  int Socket = -1;  // the batch's end of the socket pair
  // The worker's standard error: a file in memory, shared with the worker (one offset), that the
  // batch reads and empties after each file, so each message is told with its file and lines of
  // workers never mix.
  int Err = -1;
  std::ptrdiff_t Job = -1;  // the file being converted; -1 while the worker waits
};

// What the worker said about its last file, without its "quarn: convert: " prefix (the batch
// names the file instead); the file is emptied for the next one.
std::string WorkerMessage(int AErr) {
  std::string text;
  char buf[4096];
  off_t at = 0;
  for (ssize_t n; (n = pread(AErr, buf, sizeof buf, at)) > 0; at += n)
    text.append(buf, static_cast<size_t>(n));
  if (ftruncate(AErr, 0) != 0 || lseek(AErr, 0, SEEK_SET) != 0) {
    // The next file's message then follows this one's; it is still told.
  }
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

// A descriptor moved above the standard ones and descriptor 3, closed on exec, so that a worker's
// own descriptors are put in place by the spawn without one overwriting another, and no worker
// keeps another's socket open (which would hide that one's end from the batch).
int Above3(int AFd) {
  if (AFd < 0 || AFd > kWorkerSocket) return AFd;
  const int moved = fcntl(AFd, F_DUPFD_CLOEXEC, 10);
  close(AFd);
  return moved;
}

// Starts `AHost convert --batch-worker ARGS...`; on failure returns the reason and AWorker.Pid < 0.
std::string StartWorker(const char* AHost, const std::vector<std::string>& AArgs, Worker& AWorker) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return std::strerror(errno);
  const int batchEnd = pair[0];
  const int workerEnd = Above3(pair[1]);
  const int err = Above3(memfd_create("quarn-batch-worker-stderr", MFD_CLOEXEC));
  if (workerEnd < 0 || err < 0) {
    const std::string why = std::strerror(errno);
    close(batchEnd);
    if (workerEnd >= 0) close(workerEnd);
    if (err >= 0) close(err);
    return why;
  }
  std::vector<std::string> args{AHost, "convert", "--batch-worker"};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, workerEnd, kWorkerSocket);
  // The memory one file frees serves the next: returned to the system between files, each page
  // would be faulted in again (a quarter of a worker's system time on 200 small documents). The
  // allocator reads this when the worker starts; a value the user set is kept.
  std::vector<std::string> env;
  if (!std::getenv("MIMALLOC_ALLOW_DECOMMIT")) env.emplace_back("MIMALLOC_ALLOW_DECOMMIT=0");
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, AHost, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(workerEnd);
  if (rc != 0) {
    close(batchEnd);
    close(err);
    return std::strerror(rc);
  }
  AWorker = Worker{pid, batchEnd, err, -1};
  return {};
}

void Put32(std::string& AOut, uint32_t AValue) { AOut.append(reinterpret_cast<const char*>(&AValue), 4); }

// Hands a file to a worker. A worker that has died meanwhile is found by the wait for its answer.
void SendJob(Worker& AWorker, std::ptrdiff_t AIndex, const Job& AJob) {
  AWorker.Job = AIndex;
  std::string message;
  for (const std::string& name : {AsArgument(AJob.In), AsArgument(AJob.Out)}) {
    Put32(message, static_cast<uint32_t>(name.size()));
    message += name;
  }
  for (size_t sent = 0; sent < message.size();) {
    const ssize_t n = send(AWorker.Socket, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// Reaps a worker whose socket has ended; says how it ended when that was not a normal exit.
std::string Reap(Worker& AWorker) {
  close(AWorker.Socket);
  int status = 0;
  pid_t r;
  while ((r = waitpid(AWorker.Pid, &status, 0)) < 0 && errno == EINTR) {}
  if (r < 0) return "the worker was lost";
  if (WIFSIGNALED(status)) return "the conversion was stopped by signal " + std::to_string(WTERMSIG(status));
  // The worker has said what ran out.
  if (WIFEXITED(status) && WEXITSTATUS(status) == kQuarnBatchOutOfMemory) return {};
  return "the worker ended with status " + std::to_string(WEXITSTATUS(status)) + " before finishing";
}

bool ReadAll(int AFd, void* ABuffer, size_t ASize) {
  auto* p = static_cast<char*>(ABuffer);
  while (ASize > 0) {
    const ssize_t n = read(AFd, p, ASize);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    ASize -= static_cast<size_t>(n);
  }
  return true;
}

// One name of a job; false when the batch has closed the socket (no more jobs) or sent nonsense.
bool ReadName(std::string& AName) {
  uint32_t size = 0;
  if (!ReadAll(kWorkerSocket, &size, sizeof size) || size > (1u << 20)) return false;
  AName.assign(size, '\0');
  return ReadAll(kWorkerSocket, AName.data(), size);
}

// Converts one file in the worker itself. A conversion that fails is reported and the worker goes
// on; one that crashes takes the worker down with it, and the batch reports the file and tries it
// once more in a new worker.
int ConvertHere(const std::function<int(const char*, const char*)>& AConvert, const std::string& AIn,
                const std::string& AOut, bool ADie) {
  if (ADie) raise(SIGKILL);
  int status = 1;
  try {
    status = AConvert(AIn.c_str(), AOut.c_str());
  } catch (const std::bad_alloc&) {
    std::fputs("quarn: convert: out of memory\n", stderr);
    status = kQuarnBatchOutOfMemory;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quarn: convert: %s\n", e.what());
  }
  std::fflush(nullptr);
  return status;
}

}  // namespace

int QuarnBatchWorker(const std::function<int(const char* AIn, const char* AOut)>& AConvert) {
  int type = 0;
  socklen_t size = sizeof type;
  if (getsockopt(kWorkerSocket, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM) {
    std::fprintf(stderr, "quarn: convert: --batch-worker serves a batch (convert --to EXT FILE...) only\n");
    return 2;
  }
  // What a crash costs is tested by making one happen: with QUARN_BATCH_WORKER_DIES_AT=N the
  // conversion of each worker's N-th file kills itself, as a crash would end it.
  long diesAt = 0;
  if (const char* env = std::getenv("QUARN_BATCH_WORKER_DIES_AT")) diesAt = std::strtol(env, nullptr, 10);
  long handed = 0;
  for (std::string in, out; ReadName(in) && ReadName(out);) {
    const int status = ConvertHere(AConvert, in, out, ++handed == diesAt);
    // A file that ran out of memory leaves the worker's heap at its largest and perhaps in
    // pieces: the worker ends, and the batch tries the file once more in a fresh one.
    if (status == kQuarnBatchOutOfMemory) _exit(kQuarnBatchOutOfMemory);
    const auto answer = static_cast<unsigned char>(status);
    ssize_t n;
    while ((n = send(kWorkerSocket, &answer, 1, MSG_NOSIGNAL)) < 0 && errno == EINTR) {}
    if (n != 1) break;
  }
  return 0;
}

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
    jobs.push_back({in, out});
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
  size_t done = 0, failed = 0;
  auto showProgress = [&] {
    if (progress)
      std::fprintf(stderr, "\r\033[Kconverted %zu of %zu%s", done, jobs.size(),
                   failed ? (", " + std::to_string(failed) + " failed").c_str() : "");
  };
  auto report = [&](const Job& AJob, const std::string& AMessage) {
    if (progress) std::fputs("\r\033[K", stderr);
    std::fprintf(stderr, "quarn: convert: %s: %s\n", AJob.In.c_str(), AMessage.c_str());
  };
  auto fail = [&](const Job& AJob, const std::string& AMessage) {
    ++done;
    ++failed;
    report(AJob, AMessage);
    showProgress();
  };
  // Starts a worker and hands it the file; a worker that cannot start fails the file.
  std::vector<Worker> pool;
  auto startWith = [&](std::ptrdiff_t AIndex) {
    Worker w;
    const std::string why = StartWorker(AHost, AOptions.ConvertArgs, w);
    if (w.Pid < 0) return fail(jobs[AIndex], "cannot start a worker: " + why);
    SendJob(w, AIndex, jobs[AIndex]);
    pool.push_back(w);
  };

  std::deque<std::ptrdiff_t> queue;
  for (size_t i = 0; i < jobs.size(); ++i) queue.push_back(static_cast<std::ptrdiff_t>(i));
  showProgress();
  std::vector<pollfd> fds;
  while (done < jobs.size()) {
    for (Worker& w : pool)
      if (w.Job < 0 && !queue.empty()) {
        SendJob(w, queue.front(), jobs[queue.front()]);
        queue.pop_front();
      }
    while (static_cast<int>(pool.size()) < workers && !queue.empty()) {
      const std::ptrdiff_t index = queue.front();
      queue.pop_front();
      startWith(index);
    }
    if (pool.empty()) continue;
    // Every worker is watched, a waiting one too: its socket ends only when it dies.
    fds.clear();
    for (const Worker& w : pool) fds.push_back({w.Socket, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::fprintf(stderr, "quarn: convert: lost the workers: %s\n", std::strerror(errno));
      return 1;
    }
    std::vector<Worker> alive;
    std::vector<std::ptrdiff_t> retries;
    for (size_t k = 0; k < pool.size(); ++k) {
      Worker& w = pool[k];
      if (fds[k].revents == 0) {
        alive.push_back(w);
        continue;
      }
      unsigned char status = 0;
      ssize_t n;
      while ((n = recv(w.Socket, &status, 1, 0)) < 0 && errno == EINTR) {}
      if (n == 1 && w.Job >= 0) {
        const Job& job = jobs[w.Job];
        const std::string message = WorkerMessage(w.Err);
        w.Job = -1;
        alive.push_back(w);
        if (status != 0) {
          fail(job, message.empty() ? "failed" : message);
        } else {
          ++done;
          showProgress();
        }
        continue;
      }
      // The worker died: what it was writing is left as a temporary, and its file is tried once
      // more in a new worker.
      std::string message = WorkerMessage(w.Err);
      const std::string how = Reap(w);
      close(w.Err);
      if (w.Job < 0) continue;
      Job& job = jobs[w.Job];
      RemoveTemporaries(job.Out);
      if (!how.empty()) message += (message.empty() ? "" : "; ") + how;
      if (job.Retried) {
        fail(job, message);
        continue;
      }
      job.Retried = true;
      report(job, message + "; trying it again in a new worker");
      showProgress();
      retries.push_back(w.Job);
    }
    pool.swap(alive);
    for (std::ptrdiff_t index : retries) startWith(index);
  }
  // No more files: each worker sees its socket end and exits.
  for (Worker& w : pool) {
    close(w.Socket);
    close(w.Err);
  }
  for (Worker& w : pool)
    while (waitpid(w.Pid, nullptr, 0) < 0 && errno == EINTR) {}
  if (progress) std::fputs("\n", stderr);
  if (failed) std::fprintf(stderr, "quarn: convert: %zu of %zu files failed\n", failed, jobs.size());
  return failed ? 1 : 0;
}

}  // namespace quarn
