#pragma once

#include <cstdint>
#include <string>

#include "common/base/Result.h"

namespace zelvaro {

// What the built-in bot phone needs to play one match (`--bot`).
struct BotOptions {
  std::string host = "127.0.0.1";  // --connect HOST:PORT, the match server
  std::uint16_t port = 0;
  std::string side = "player1";      // --side player1|player2, stored as the chosen side
  std::string username = "bot";      // --username NAME
  int season = 1;                    // --season N
  double timeout = 300;              // --timeout SECONDS of real time before giving up
  bool credentialFromStdin = false;  // --credential-stdin: the join token on standard input
};

// `--screenshot FILE`: render a scene for a number of frames and write the last one as a PNG.
struct ScreenshotOptions {
  std::string path;        // empty: no screenshot
  std::string scene;       // --scene NAME; empty: the start scene
  int width = 2220;        // --size WxH, pixels
  int height = 1080;
  int frames = 30;         // --frames N, stepped at 1/60 s each
};

// What the full-road bot needs: it boots, logs in or plays as a guest, and plays through the
// menu, matchmaking and the match-loading scene like a person.
struct RoadOptions {
  std::string backend;           // --backend URL: the back-end every host derives from
  std::string settingsFile;      // --settings FILE: the client settings file
  std::string login;             // --login NAME: sign in on the boot screen's login panel
  bool passwordFromStdin = false;  // --password-stdin: the password on standard input
  int matches = 1;               // --matches N; 0: stop in the menu
};

// The client's command line (the "prefs" sub-command is parsed on its own). Without --headless
// or --screenshot the client opens its window.
struct ClientOptions {
  bool help = false;
  bool headless = false;      // --headless: the same scenes with no window
  bool bot = false;           // --bot: the built-in player plays one match
  bool tour = false;          // --tour: open every panel of the menu, check it and close it
  std::string tourPictures;   // --screenshots DIR: a picture of each panel of the tour
  std::string dataDirectory;  // --data-dir DIR; empty: the platform default
  std::string deepLink;       // --url LINK: a link that opens the app ("zelvaro://invite?code=...")
  BotOptions bot_options;
  ScreenshotOptions screenshot;
  RoadOptions road_options;
  // The bot is pointed at a match server by hand (--connect), not at a back-end.
  bool HandPointedBot() const { return bot_options.port != 0; }
};

Result<ClientOptions> ParseClientOptions(int argc, char** argv);

extern const char* const kClientUsage;

}  // namespace zelvaro
