// taxi-server: the score, ad and promotion servers of the taxi game on one port.
#include <httplib.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "server/FeedbackRelay.h"
#include "server/GatedHttpServer.h"
#include "server/LinkPages.h"
#include "server/PostgresScoreStore.h"
#include "server/SqliteScoreStore.h"
#include "server/TaxiServer.h"
#include "server/WebRoot.h"

// Reads the options, blocks the stop signals, opens the store, adds the routes, binds the port and
// serves until stopped. It returns 2 for incomplete feedback options, 1 when the store, the
// configuration or the port fails, and 0 once serving has ended.
int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 8081;
  std::string database = "taxi-scores.sqlite";
  std::string postgres;
  std::string config;
  std::string portFile;
  server::PostgresScoreStore::Settings pool;
  CLI::App cli{"taxi-server: the taxi game's score, ad and promotion servers"};
  cli.add_option("--host", host, "address to listen on (0.0.0.0: every network)");
  cli.add_option("--port", port, "port to listen on; 0 takes a free one")
      ->check(CLI::Range(0, 65535));
  cli.add_option("--db", database, "SQLite file of the scores");
  auto* pg = cli.add_option("--postgres", postgres,
                            "libpq connection string of a PostgreSQL database instead of --db "
                            "(keep passwords in ~/.pgpass or PGPASSWORD, not here)");
  cli.add_option("--postgres-connections", pool.connections,
                 "connections to PostgreSQL, each serving one request at a time")
      ->check(CLI::Range(1, 256));
  cli.add_option("--config", config, "ad lists and promoted games (JSON)")
      ->check(CLI::ExistingFile);
  cli.add_option("--port-file", portFile, "write the port here once listening");
  std::string web;
  cli.add_option("--web", web, "serve the browser build (make web: build/web/game) from here")
      ->check(CLI::ExistingDirectory);
  server::SmtpRelaySettings smtp;
  cli.add_option("--smtp-host", smtp.host,
                 "SMTP server for the players' feedback (POST /feedback); password from "
                 "TAXI_SMTP_PASSWORD");
  cli.add_option("--smtp-port", smtp.port, "its port")->check(CLI::Range(1, 65535));
  cli.add_option("--smtp-user", smtp.user, "its account name");
  cli.add_option("--smtp-tls", smtp.security, "starttls, implicit or none (this machine only)")
      ->check(CLI::IsMember({"starttls", "implicit", "none"}));
  cli.add_option("--feedback-from", smtp.from, "the sender address of feedback mail");
  cli.add_option("--feedback-to", smtp.to, "the support address that feedback goes to");
  // The macro returns from main on a bad option or --help, so no database is opened then.
  CLI11_PARSE(cli, argc, argv);
  // Only a given host demands both addresses; without --smtp-host they may stay empty.
  if (!smtp.host.empty() && (smtp.from.empty() || smtp.to.empty())) {
    std::cerr << "taxi-server: --smtp-host needs --feedback-from and --feedback-to\n";
    return 2;
  }
  if (const char* password = std::getenv("TAXI_SMTP_PASSWORD")) smtp.password = password;

  // SIGINT and SIGTERM stop the server from a thread of its own, outside any signal handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit this mask, so it must be set before the store below starts its own. In a
  // thread with the signals unblocked, SIGTERM would end the process at once instead of waiting
  // for sigwait.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<server::ScoreStore> store;
  server::ServerConfig settings;
  server::LinkPages pages;
  try {
    // The option object tests true when --postgres was given, and --db is then ignored.
    if (*pg) {
      store = std::make_unique<server::PostgresScoreStore>(postgres, pool);
    } else {
      store = std::make_unique<server::SqliteScoreStore>(database);
    }
    if (!config.empty()) {
      // One file feeds both; without --config the two keep their defaults.
      settings = server::ServerConfig::Load(config);
      pages = server::LinkPages::Load(config);
    }
  } catch (const std::exception& e) {
    std::cerr << "taxi-server: " << e.what() << '\n';
    return 1;
  }

  server::GatedHttpServer http(settings.connections);
  // taxi keeps a reference to the store but its own copy of the settings, so the store must stay
  // alive until serving ends.
  server::TaxiServer taxi(*store, settings);
  taxi.Install(http);
  pages.Install(http);
  server::FeedbackRelay feedback(server::FeedbackRelay::SmtpSender(smtp));
  feedback.Install(http);
  std::optional<server::WebRoot> page;
  if (!web.empty()) {
    // page is declared outside the if because its route points back to the object. It is installed
    // last because its pattern matches every GET path and would take requests from routes added
    // after it.
    page.emplace(web);
    page->Install(http);
  }
  // With --port 0, bound is the port actually taken, so the port file and the log use it rather
  // than port.
  const int bound = http.Bind(host, port);
  if (bound < 0) {
    std::cerr << "taxi-server: cannot listen on " << host << ":" << port << '\n';
    return 1;
  }
  if (!portFile.empty()) {
    std::ofstream out(portFile + ".tmp");
    out << bound << '\n';
    out.close();
    // The rename puts the finished file in place in one step, so a script waiting for it does not
    // read a half-written number.
    std::rename((portFile + ".tmp").c_str(), portFile.c_str());
  }
  std::cerr << "taxi-server: listening on http://" << host << ":" << bound << "/ with "
            << (*pg ? "PostgreSQL" : "SQLite " + database) << '\n';
  // stopper holds http by reference and must be joined before http is destroyed; stop() makes
  // listen_after_bind return.
  std::thread stopper([&http, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    http.stop();
  });
  http.listen_after_bind();
  if (stopper.joinable()) {
    // listen ended without a signal (a socket failure): wake the stopper so it can end.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  }
  std::cerr << "taxi-server: stopped\n";
  return 0;
}
