/*
 * Turns the words of a command line into a RenderOptions, or throws std::invalid_argument with a
 * message for the user. parseRenderOptions lets takeOptions walk the words and stores each option
 * as it comes; the small parsers check single values. Rules that tie several options together are
 * checked only after the walk, so options may come in any order. gifPaceWarning is for options
 * already parsed, since it relies on gifEvery having been filled in.
 */
#include "tools/render_options.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "display/keystrokes.h"
#include "pictures/picture_scale.h"

namespace velmora {
namespace {

// The whole text must be digits: "5x" stops short of the end, while an empty text, a sign, a
// leading blank or a number beyond 64 bits ends in an error or an early stop. Zero is refused too,
// which lets callers use 0 for "not given".
std::uint64_t parseCount(const std::string& text, const std::string& what) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end || value == 0) {
    throw std::invalid_argument(what + " takes a whole number from 1 up, not '" + text + "'");
  }
  return value;
}

std::uint32_t parseFps(const std::string& text) {
  const std::uint64_t fps = parseCount(text, "--gif-fps");
  // The limit is checked on the 64-bit value, before the cast could cut a large number down to one
  // that looks valid.
  if (fps > kMostGifFps) {
    throw std::invalid_argument("--gif-fps takes at most " + std::to_string(kMostGifFps) +
                                " frames a second, not " + text);
  }
  return static_cast<std::uint32_t>(fps);
}

int parseScale(const std::string& text) {
  const std::uint64_t scale = parseCount(text, "--scale");
  if (scale > PictureScale::kLargest) {
    throw std::invalid_argument("--scale takes 1 to " + std::to_string(PictureScale::kLargest) +
                                ", not " + text);
  }
  return static_cast<int>(scale);
}

ScriptedKey parseKeyItem(const std::string& item) {
  // The last "@" divides the item, so "@@5" is the key "@" at poll 5, while "@5" has no key and is
  // refused. In "a@" the poll is empty, and parseCount refuses it with the key's name in the
  // message.
  const auto at = item.rfind('@');
  if (at == std::string::npos || at == 0) {
    throw std::invalid_argument("--keys: '" + item + "' is not KEY@POLL");
  }
  const std::string name = item.substr(0, at);
  const auto keystroke = keystrokeByName(name);
  if (!keystroke) {
    throw std::invalid_argument("--keys: '" + name + "' is no key, or gives no keystroke on a PC");
  }
  return {*keystroke, parseCount(item.substr(at + 1), "--keys: the poll of '" + name + "'")};
}

}  // namespace

// The GIF pace figures come from their constants, but the default of 1000 frames, the scale's
// 1...8 and the 655.35 s are written out here and must be changed by hand along with the code.
const std::string kRenderUsage =
    "usage: velmora-render [--frames N] [--keys LIST] [--raw FILE] [--png FILE] [--scale N]\n"
    "                      [--gif FILE [--gif-every K] [--gif-fps F]] [--] [SETTINGS WORDS...]\n"
    "Runs VELMORA on an off-screen display with a scripted keyboard and writes what the screen "
    "shows.\n"
    "  --frames N    Space is typed at keyboard poll N (default 1000): N frames unless paused\n"
    "  --keys LIST   more keystrokes, KEY@POLL items separated by commas, e.g. tab@10,tab@20;\n"
    "                KEY: tab space enter esc backspace, a printable character, f1...f12, up down\n"
    "                left right home end pgup pgdn ins del, kp0...kp9 kp. kp/ kp* kp- kp+\n"
    "                kpenter, each after any of shift- ctrl- alt- (ctrl-a, alt-f4); ctrl-break\n"
    "  --raw FILE    the screen at the end: 64000 attributes, then 768 bytes of 6-bit RGB\n"
    "  --png FILE    the screen at the end as an indexed PNG of 320 x 200 whose pixel aspect\n"
    "                (6:5) makes it 4:3, which not every viewer honours\n"
    "  --scale N     the PNG and the GIF N x 320 wide and N x 240 high (N 1...8), true 4:3 with\n"
    "                square pixels, as every viewer shows them; N = 5 repeats each row 6 times\n"
    "  --gif FILE    the run as an animated GIF that loops for ever: the screen at polls K, 2K,\n"
    "                3K... and at the end, each frame shown for K/F seconds\n"
    "  --gif-every K a GIF frame every K polls (default: the smallest K with K/F >= 1/50;\n"
    "                viewers slow down frames shorter than 2/100 s), K/F at most 655.35 s\n"
    "  --gif-fps F   the animation's pace in the GIF, frames a second (default " +
    std::to_string(kDefaultGifFps) + ", 1..." + std::to_string(kMostGifFps) +
    ")\n"
    "  --help, --version\n"
    "The words after the options name the settings file, as for velmora.\n";

std::vector<ScriptedKey> parseKeyList(const std::string& list) {
  std::vector<ScriptedKey> keys;
  std::size_t start = 0;
  // The "<=" lets an empty list, or the end after a trailing comma, yield one empty item, which
  // parseKeyItem refuses; "a@5," is thus an error. The last item sets start to size + 1, which
  // ends the loop.
  while (start <= list.size()) {
    auto comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    // A comma that is itself the key, as in ",@5", belongs to the item.
    if (comma == start && comma < list.size()) comma = list.find(',', start + 1);
    // A comma key at the end finds no further comma. In "a@1,,@5" the second item starts at 4, the
    // search from 5 finds nothing, and the item runs to 7: ",@5".
    if (comma == std::string::npos) comma = list.size();
    keys.push_back(parseKeyItem(list.substr(start, comma - start)));
    start = comma + 1;
  }
  return keys;
}

RenderOptions parseRenderOptions(const std::vector<std::string>& arguments) {
  RenderOptions options;
  std::string gifTuned;  // a --gif-... option given
  options.commandTail =
      takeOptions(arguments, [&](const std::string& argument, const OptionValue& value) {
        if (argument == "--frames") {
          options.frames = parseCount(value(argument), "--frames");
        } else if (argument == "--keys") {
          const auto keys = parseKeyList(value(argument));
          // A repeated --keys adds to the list, whereas a repeated single-valued option replaces
          // the earlier value.
          options.keys.insert(options.keys.end(), keys.begin(), keys.end());
        } else if (argument == "--raw") {
          options.rawPath = value(argument);
        } else if (argument == "--png") {
          options.pngPath = value(argument);
        } else if (argument == "--scale") {
          options.scale = parseScale(value(argument));
        } else if (argument == "--gif") {
          options.gifPath = value(argument);
        } else if (argument == "--gif-every") {
          options.gifEvery = parseCount(value(argument), "--gif-every");
          gifTuned = argument;
        } else if (argument == "--gif-fps") {
          options.gifFps = parseFps(value(argument));
          gifTuned = argument;
        } else if (argument == "--help") {
          options.help = true;
        } else if (argument == "--version") {
          options.version = true;
        } else {
          throw std::invalid_argument("unknown option '" + argument + "'");
        }
      });
  // Checked after the walk so that --gif may follow its tuning options; the message names the last
  // of them given.
  if (!gifTuned.empty() && !options.gifPath) throw std::invalid_argument(gifTuned + " needs --gif");
  // parseCount lets no 0 through, so 0 here means that --gif-every was not given.
  if (options.gifEvery == 0) options.gifEvery = gifEveryFor(options.gifFps);
  // The division rounds down, which keeps the frame within the limit: at 50 frames a second, 65535
  // * 50 / 100 gives 32767 polls, or 655.34 s.
  const std::uint64_t mostEvery = kLongestGifFrame * options.gifFps / 100;
  if (options.gifEvery > mostEvery) {
    throw std::invalid_argument("--gif-every " + std::to_string(options.gifEvery) + " at " +
                                std::to_string(options.gifFps) +
                                " frames a second shows a GIF frame longer than the 655.35 s it "
                                "can last: at most " +
                                std::to_string(mostEvery));
  }
  return options;
}

std::uint64_t gifEveryFor(std::uint32_t fps) {
  // Adding 99 before the division rounds up: 50 frames a second give 199 / 100 = 1 poll, 51 give
  // 201 / 100 = 2. The widening comes first so that the product is computed in 64 bits.
  return (std::uint64_t{fps} * kShortestGifDelay + 99) / 100;
}

std::string gifPaceWarning(const RenderOptions& options) {
  // A K chosen by default equals gifEveryFor and so gives no warning. With --gif-every 10 at 1000
  // frames a second the least is 20, and the warning suggests that.
  if (!options.gifPath || options.gifEvery >= gifEveryFor(options.gifFps)) return "";
  return "a GIF frame every " + std::to_string(options.gifEvery) + " polls at " +
         std::to_string(options.gifFps) + " frames a second lasts less than " +
         std::to_string(kShortestGifDelay) +
         "/100 s, which browsers and most viewers show for 1/10 s: the GIF plays too slowly "
         "there; --gif-every " +
         std::to_string(gifEveryFor(options.gifFps)) + " keeps its pace";
}

}  // namespace velmora
