/*
 * Follows player feedback from the rate prompt to a received mail, and checks the failure path.
 * The prompt test runs in this process with a real mailer and a local sink, while the game test
 * starts the built program under a script and judges it by its exit status, its log and the mails
 * left on disk. The in-process tests share a fixture that replaces process-wide settings and the
 * preference store. Sending runs beside the caller, so these tests poll for its end with a bounded
 * wait.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Mailer.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/Settings.h"
#include "engine/services/SmtpMailer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIInput.h"
#include "game/promotion/Rateus_Handler.h"
#include "tests/e2e/LocalPeers.h"

namespace {

namespace fs = std::filesystem;

// The rate prompt from its template sends the typed feedback through the real SMTP client to
// the local mail sink.
class FeedbackMailTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir is ready when sink receives it, and saved
  // copies the current settings before the body replaces them.
  FeedbackMailTest()
      : dir(fs::temp_directory_path() / ("taxi-mail-" + std::to_string(getpid()))),
        sink(dir),
        saved(engine::Settings::Current()) {
    engine::Time::Reset();
    engine::Log::SetQuiet(true);
    engine::PlayerPrefs::SetStore(&store);
    engine::Settings settings;
    // This one address is expected later as both sender and recipient, in the envelope and in the
    // headers.
    settings.Set("mail.supportAddress", "support@taxi.test");
    engine::Settings::SetCurrent(settings);
  }
  // The body runs before the members are destroyed, so the global preference store pointer is
  // cleared while store still exists.
  ~FeedbackMailTest() override {
    engine::Mailer::SetCurrent(nullptr);
    engine::PlayerPrefs::SetStore(nullptr);
    engine::Settings::SetCurrent(saved);
    fs::remove_all(dir);
  }

  // Finds the child by its path below the prompt's root and requires the button to accept the
  // click. A failed ASSERT leaves only this helper, not the test that called it.
  void Click(engine::GameObject* rateUs, const std::string& path) {
    engine::Transform* t = rateUs->transform().Find(path);
    ASSERT_NE(t, nullptr) << path;
    ASSERT_TRUE(t->gameObject().GetComponent<engine::UIButton>()->Click()) << path;
  }

  fs::path dir;
  MailSink sink;
  engine::Settings saved;
  engine::PreferenceStore store{""};
  engine::World world;
};

TEST_F(FeedbackMailTest, TypedFeedbackArrivesAtTheSupportMailbox) {
  ASSERT_GT(sink.port(), 0) << "the mail sink did not start";
  engine::SmtpSettings smtp;
  smtp.host = "127.0.0.1";
  smtp.port = sink.port();
  smtp.security = engine::SmtpSecurity::None;
  // Equals the wait loop's budget below: 2000 passes of 10 ms are also 20 s.
  smtp.timeoutMs = 20000;
  // Ownership of the mailer passes to the global slot, which the fixture's destructor empties.
  engine::Mailer::SetCurrent(std::make_unique<engine::SmtpMailer>(smtp));

  engine::GameObject* rateUs = engine::SceneLoader::BuildObject(
      world, {{"template", "templates/RateUs"}, {"name", "Rate_Us"}}, "test", nullptr);
  ASSERT_NE(rateUs, nullptr);
  world.Frame(0.02f);
  rateUs->GetComponent<taxi::Rateus_Handler>()->rate_us();
  // Choice 2 is confirmed with Rate, and the steps after that work in the submit prompt.
  Click(rateUs, "rate_us_prompt_new/Panel/2");
  Click(rateUs, "rate_us_prompt_new/Panel/Rate");
  Click(rateUs, "rate_us_submit_prompt/Panel/mail_box");
  rateUs->transform()
      .Find("rate_us_submit_prompt/Panel/mail_box")
      ->gameObject()
      .GetComponent<engine::UIInput>()
      ->Insert("The taxi flips on the ramp. Please fix.");
  // Capturing starts right before the send, so the "success" checked below cannot stem from an
  // earlier step.
  engine::LogCapture log;
  Click(rateUs, "rate_us_submit_prompt/Panel/send");

  // The form going inactive is the sign that the send has finished, so the loop watches it instead
  // of the mailer.
  engine::GameObject* form = &rateUs->transform().Find("rate_us_submit_prompt")->gameObject();
  // Frames go on while the mail is under way; give the real server up to 20 s.
  for (int i = 0; i < 2000 && form->activeSelf(); ++i) {
    world.Frame(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A form that is still active here means the loop ran out of passes.
  EXPECT_FALSE(form->activeSelf());
  EXPECT_TRUE(log.Contains("success")) << (log.lines().empty() ? "" : log.lines().back());

  const std::vector<std::string> mails = sink.Mails();
  // Exactly one mail also rules out a double send, and the assertion guards the access to
  // mails[0].
  ASSERT_EQ(mails.size(), 1u);
  const std::string& mail = mails[0];
  // Envelope lines carry the bare address and header lines put it in angle brackets, so the search
  // for "From: <" cannot be met by the X-Envelope-From line.
  EXPECT_NE(mail.find("X-Envelope-From: support@taxi.test\r\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("X-Envelope-To: support@taxi.test\r\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("From: <support@taxi.test>\r\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("To: <support@taxi.test>\r\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("Subject: Trevalon2018/Android\r\n"), std::string::npos) << mail;
  // The blank line ends the headers, which pins the typed text to the very start of the body.
  EXPECT_NE(mail.find("\r\n\r\nThe taxi flips on the ramp. Please fix.\r\n"), std::string::npos)
      << mail;
}

// Binary mode keeps the CRLF line ends that the mail checks search for. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game as `make run` plays it (scripts/with-mail-sink: the local mail sink on a free
// loopback port): from the main menu's exit prompt through the rate prompt to the feedback
// form, whose typed text arrives as a mail from and to the shipped support mailbox.
TEST(FeedbackMailGameTest, FeedbackTypedInTheMainMenuArrivesAtTheMailSink) {
  // The send runs on the wall clock beside the frames, so the game must too.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (make test has Xvfb)";
  const fs::path dir = fs::temp_directory_path() / ("taxi-mail-game-" + std::to_string(getpid()));
  // A folder left under the same process id would add its old mails to the count.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string form = "Rate_Us/rate_us_submit_prompt/Panel/";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the game starts. Each line begins with its time in seconds; send at 3.2 leaves 4.8 s
  // for the mail before quit at 8.0.
  std::ofstream(dir / "script.txt") << "1.0 click \"UI Root/MainMenu/Button_Quit\"\n"
                                    << "1.5 click \"UI Root/Exit_prompt/Button_Rate\"\n"
                                    << "2.0 click \"Rate_Us/rate_us_prompt_new/Panel/2\"\n"
                                    << "2.3 click \"Rate_Us/rate_us_prompt_new/Panel/Rate\"\n"
                                    << "2.6 click \"" << form << "mail_box\"\n"
                                    << "2.8 type \"The meter runs on while I wait.\"\n"
                                    << "3.2 click \"" << form << "send\"\n"
                                    << "8.0 quit\n";
  // Unsetting TAXI_MAIL_HOST keeps a value from the caller's environment out of the run. Leak
  // detection is off because a leak report would change the exit status checked below. Standard
  // error goes to the log file in which "success" is sought.
  const std::string command =
      "env -u TAXI_MAIL_HOST LSAN_OPTIONS=detect_leaks=0 TAXI_MAIL_SINK_DIR='" +
      (dir / "mails").string() + "' XDG_CONFIG_HOME='" + (dir / "config").string() + "' " +
      TAXI_SOURCE_DIR + "/scripts/with-mail-sink " + TAXI_BINARY +
      " --scene Scene_MainMenu --seconds 30 --prefs '" + (dir / "prefs.sqlite").string() +
      "' --script '" + (dir / "script.txt").string() + "' 2>'" + (dir / "log.txt").string() +
      "' >/dev/null";
  const int status = std::system(command.c_str());
  const std::string log = ReadFile(dir / "log.txt");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  EXPECT_NE(log.find("[info] success"), std::string::npos) << log;

  std::vector<std::string> mails;
  for (const auto& entry : fs::directory_iterator(dir / "mails")) {
    // Other files in the sink's folder are passed over, so the count is of mails alone.
    if (entry.path().extension() == ".eml") mails.push_back(ReadFile(entry.path()));
  }
  ASSERT_EQ(mails.size(), 1u) << log;
  const std::string& mail = mails[0];
  for (const char* line :
       {"X-Envelope-From: support@taxi-game.example\r\n",
        "X-Envelope-To: support@taxi-game.example\r\n", "From: <support@taxi-game.example>\r\n",
        "To: <support@taxi-game.example>\r\n", "Subject: Trevalon2018/Android\r\n",
        "\r\n\r\nThe meter runs on while I wait.\r\n"}) {
    EXPECT_NE(mail.find(line), std::string::npos) << line << "\n" << mail;
  }
  // Reached only if no ASSERT failed; otherwise the folder stays with its script, log and mails.
  fs::remove_all(dir);
}

TEST_F(FeedbackMailTest, AServerThatIsNotThereIsLoggedAsAnError) {
  engine::SmtpSettings smtp;
  smtp.host = "127.0.0.1";
  smtp.port = 1;  // nothing listens there
  smtp.security = engine::SmtpSecurity::None;
  engine::SmtpMailer mailer(smtp);
  // Send hands back a shared state at once, and the outcome shows up in it later. The loop below
  // allows 1000 passes of 10 ms, about 10 s.
  auto send = mailer.Send({"a@taxi.test", "a@taxi.test", "s", "b"});
  for (int i = 0; i < 1000 && !send->done; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The result fields are read only after done is set.
  ASSERT_TRUE(send->done);
  EXPECT_FALSE(send->ok);
  EXPECT_FALSE(send->error.empty());
}

}  // namespace
