// tarnix-board: the world table. Serves the boards and takes replays, each played again
// by a worker before it is ranked.
#include <httplib.h>

#include <QCoreApplication>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "server/service.h"
#include "server/storage.h"
#include "server/verifier.h"

namespace {

const char kUsage[] =
    "Usage: tarnix-board [options]\n"
    "  --port N             listen on port N (default 8080; 0 picks a free one)\n"
    "  --host ADDRESS       listen on ADDRESS (default 127.0.0.1)\n"
    "  --database WHERE     an SQLite file (default tarnix-board.db in the working folder)\n"
    "                       or a postgresql://user:password@host:port/name URL\n"
    "  --workers N          re-play workers (default: one per core)\n"
    "  --replay-ms N        wall time one re-play may take (default 5000)\n"
    "  --replay-memory-mb N memory one re-play may add (default 512)\n"
    "  --max-body BYTES     largest request body (default 262144)\n"
    "  --rate N             requests per second per address, 0 for no limit (default 20)\n"
    "  --behind-proxy       take the client's address from X-Forwarded-For\n";

struct Args {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string database = "tarnix-board.db";
  int workers = 0;
  tarnix::board::VerifyLimits limits;
  tarnix::board::ServiceOptions service;
};

bool Number(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == 0 && out >= low && out <= high;
}

int Parse(int argc, char* argv[], Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--help" || opt == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (opt == "--behind-proxy") {
      a.service.behindProxy = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "tarnix-board: %s needs a value\n%s", opt.c_str(), kUsage);
      return 2;
    }
    const char* value = argv[++i];
    long n = 0;
    bool ok = true;
    if (opt == "--port") {
      ok = Number(value, 0, 65535, n), a.port = static_cast<int>(n);
    } else if (opt == "--host") {
      a.host = value;
    } else if (opt == "--database") {
      a.database = value;
    } else if (opt == "--workers") {
      ok = Number(value, 1, 256, n), a.workers = static_cast<int>(n);
    } else if (opt == "--replay-ms") {
      ok = Number(value, 1, 600000, n), a.limits.milliseconds = static_cast<int>(n);
    } else if (opt == "--replay-memory-mb") {
      ok = Number(value, 1, 65536, n), a.limits.memoryMb = static_cast<int>(n);
    } else if (opt == "--max-body") {
      ok = Number(value, 1024, 4L << 20, n), a.service.maxBody = static_cast<std::size_t>(n);
    } else if (opt == "--rate") {
      ok = Number(value, 0, 1000000, n);
      a.service.ratePerSecond = static_cast<double>(n);
      a.service.rateBurst = static_cast<double>(n) * 3;
    } else {
      std::fprintf(stderr, "tarnix-board: unknown option %s\n%s", opt.c_str(), kUsage);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "tarnix-board: %s %s: not a valid value\n", opt.c_str(), value);
      return 2;
    }
  }
  return -1;
}

std::string ThisProgram() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], "--worker") == 0) {
    return tarnix::board::Worker_Main(argc, argv);
  }
  Args args;
  if (const int status = Parse(argc, argv, args); status >= 0) return status;
  ::signal(SIGPIPE, SIG_IGN);
  // Every thread started from here on leaves the stopping signals to the one that waits.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

  QCoreApplication app(argc, argv);
  std::string error;
  std::unique_ptr<tarnix::board::Storage> storage =
      tarnix::board::Storage::Open(args.database, error);
  if (!storage) {
    // A URL may hold a password: it is not repeated.
    const bool url = args.database.find("://") != std::string::npos;
    std::fprintf(stderr, "tarnix-board: %s: %s\n", url ? "the database" : args.database.c_str(),
                 error.c_str());
    return 1;
  }
  const int workers =
      args.workers > 0 ? args.workers : std::max(1u, std::thread::hardware_concurrency());
  tarnix::board::VerifierPool pool(ThisProgram(), workers, args.limits);

  httplib::Server server;
  // A submission holds its thread while a worker re-plays it: enough threads that reads of
  // the boards go on while every worker is busy and as many submissions wait.
  const int threads = 2 * workers + 8;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  tarnix::board::Service_Install(server, *storage, pool, args.service);
  const int port = args.port == 0 ? server.bind_to_any_port(args.host)
                                  : (server.bind_to_port(args.host, args.port) ? args.port : -1);
  if (port < 0) {
    std::fprintf(stderr, "tarnix-board: cannot listen on %s:%d\n", args.host.c_str(), args.port);
    return 1;
  }
  std::printf("tarnix-board: listening on http://%s:%d/ with %d workers, %s database\n",
              args.host.c_str(), port, pool.Size(), storage->IsPostgres() ? "PostgreSQL" : "SQLite");
  std::fflush(stdout);
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopping, &signal);
    server.stop();
  });
  stopper.detach();
  server.listen_after_bind();
  return 0;
}
