// Plays walk commands against the panel running in this process.

#include "walkRunner.h"

#include "BUTTON.h"
#include "GUIImage.h"
#include "LISTBOX.h"
#include "SCROLLBAR.h"
#include "TEXT.h"
#include "controls.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "fbshotCore.h"
#include "fillWatch.h"
#include "systemscreens.h"
#include "uiLoaders.h"
#include "uiProbe.h"
#include "uiProbeTextFit.h"
#include "uiProbeTexts.h"
#include "vmInterface.h"
#include "widgetProp.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollStep = std::chrono::milliseconds(10);
constexpr auto kFillPollStep = std::chrono::milliseconds(2);
constexpr auto kFillLimit = std::chrono::seconds(20);
constexpr auto kSettleLimit = std::chrono::seconds(10);
constexpr auto kStillFramebuffer = std::chrono::milliseconds(100);
constexpr auto kFifoOpenLimit = std::chrono::seconds(30);
constexpr int kQuietPassesToSettle = 2;
constexpr size_t kValueTextSize = 64; // the VM's text forms take at least 50 bytes
constexpr int kWidgetTextSize = 256;
// The numeric dialog's digit keys count up from 0x1001, its OK key is 0x1014.
constexpr int kDigitZeroId = DLG_BASE_NUM + 1;
constexpr int kOkId = DLG_BASE_NUM + 0x14;

struct Failure {
    std::string message;
};

// Systems whose loop keeps the UI task from passing: only the picture counts.
bool standsStill(uint8_t system) {
    return system == UIPROBE_MESSAGE_BOX || system == UIPROBE_TOUCH_DEBUG ||
           system == UIPROBE_CALIBRATION;
}

long number(const std::string& word) { return std::strtol(word.c_str(), nullptr, 10); }

class Runner {
  public:
    explicit Runner(sWalkRun* run) : m_run(run) {}
    ~Runner() {
        if (m_touch >= 0) {
            close(m_touch);
        }
    }

    void play(const sWalkCommand& c) {
        switch (c.op) {
        case WALK_TAP:
            if (m_run->fillQuietMs > 0) {
                tapUntilFilled(c.args[0], c.args[1]);
            } else {
                touch("down " + c.args[0] + " " + c.args[1] + "\nup\n");
            }
            break;
        case WALK_PRESS:
            touch("down " + c.args[0] + " " + c.args[1] + "\n");
            break;
        case WALK_RELEASE:
            touch("up\n");
            break;
        case WALK_SETTLE:
            settle(c.args.empty() ? kStillFramebuffer
                                  : std::chrono::milliseconds(number(c.args[0])));
            break;
        case WALK_EXPECT_SCREEN:
        case WALK_EXPECT_POPUP:
        case WALK_EXPECT_DIALOG:
        case WALK_EXPECT_SYSTEM:
            expectShown(c);
            break;
        case WALK_EXPECT_VAR:
            expectVar(c.args);
            break;
        case WALK_EXPECT_TEXT:
            expectText(c.args);
            break;
        case WALK_EXPECT_WRITES:
            settle();
            expectWrites(c.args[0]);
            break;
        case WALK_SET:
            setVar(c.args);
            break;
        case WALK_CODE:
            typeCode(c.args[0]);
            break;
        case WALK_SHOT:
            shot(c.args[0]);
            break;
        case WALK_LANGUAGE: // placed by panel_walk before the run
            break;
        }
    }

  private:
    // Notes what the probe shows for the coverage list.
    void observe() {
        const int32_t screen = uiProbe.screen.load();
        const int32_t popup = uiProbe.popup.load();
        const uint8_t system = uiProbe.system.load();
        if (screen != UIPROBE_NO_ID) {
            m_run->seen.insert("screen " + std::to_string(screen));
        }
        if (popup != UIPROBE_NO_ID) {
            m_run->seen.insert("popup " + std::to_string(popup));
        }
        if (system == UIPROBE_DIALOG) {
            m_run->seen.insert("dialog " + walk_dialogName(uiProbe.dialogBase.load()) + " " +
                               std::to_string(uiProbe.dialogVariant.load()));
        } else if (system != UIPROBE_NONE) {
            m_run->seen.insert("system " + walk_systemName(system));
        }
    }

    void touch(const std::string& lines) {
        openTouch();
        if (write(m_touch, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) {
            throw Failure{"cannot write the touch FIFO"};
        }
    }

    // The FIFO opens once "touchTask" reads it.
    void openTouch() {
        const std::string fifo = m_run->root + "/sim/touch";
        const auto end = Clock::now() + kFifoOpenLimit;
        while (m_touch < 0) {
            m_touch = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (m_touch >= 0) {
                break;
            }
            if (errno != ENXIO || Clock::now() > end) {
                throw Failure{"no panel reads " + fifo};
            }
            std::this_thread::sleep_for(kPollStep);
        }
    }

    std::string framebuffer() const {
        std::ifstream in(m_run->root + "/dev/fb0", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Two passes with an empty queue and an idle kit since the picture last
    // changed, the latest of them quiet (or a system loop that stands still),
    // and a picture unchanged for still (100 ms by default; longer for
    // controls that load on a kit timer, which the probe does not see; with
    // moving values only while a system loop stands). The quiet passes need
    // not follow each other: inside a dialog the loop runs every 10 ms and
    // the poller's unchanged values keep arriving between them.
    void settle(std::chrono::milliseconds still = kStillFramebuffer) {
        const auto end = Clock::now() + kSettleLimit;
        uint32_t lastPass = uiProbe.passes.load(std::memory_order_acquire);
        int quietPasses = 0;
        bool lastQuiet = false;
        std::string picture = framebuffer();
        auto pictureSince = Clock::now();
        while (Clock::now() < end) {
            std::this_thread::sleep_for(kPollStep);
            observe();
            const uint32_t pass = uiProbe.passes.load(std::memory_order_acquire);
            if (pass != lastPass) {
                lastPass = pass;
                lastQuiet =
                    uiProbe.queueLength.load() == 0 && (uiProbe.idle.load() || m_run->movingValues);
                quietPasses += lastQuiet ? 1 : 0;
            }
            std::string now = framebuffer();
            if (now != picture) {
                picture.swap(now);
                pictureSince = Clock::now();
                quietPasses = 0;
            }
            const bool loopStands = standsStill(uiProbe.system.load());
            const bool passesQuiet =
                (lastQuiet && quietPasses >= kQuietPassesToSettle) || loopStands;
            const bool pictureStill =
                (m_run->movingValues && !loopStands) || Clock::now() - pictureSince >= still;
            if (passesQuiet && pictureStill) {
                return;
            }
        }
        // Say which condition held out, so a failing walk tells why.
        const auto stillFor =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pictureSince);
        throw Failure{"the panel did not settle within 10 s (system " +
                      walk_systemName(uiProbe.system.load()) + ", queue " +
                      std::to_string(uiProbe.queueLength.load()) +
                      (uiProbe.idle.load() ? ", idle" : ", busy") + ", quiet passes " +
                      std::to_string(quietPasses) + ", picture still for " +
                      std::to_string(stillFor.count()) + " ms)"};
    }

    // Taps and follows the panel until the tap was handled on the same screen
    // or the screen it opened was filled; notes the fill time.
    void tapUntilFilled(const std::string& x, const std::string& y) {
        sFillWatch watch = fillWatch_start(uiProbe.screen.load(), m_run->fillQuietMs);
        uint32_t lastPass = uiProbe.passes.load(std::memory_order_acquire);
        std::string picture = framebuffer();
        const auto tapped = Clock::now();
        touch("down " + x + " " + y + "\nup\n");
        eFillState state = FILL_WATCHING;
        while (state == FILL_WATCHING) {
            std::this_thread::sleep_for(kFillPollStep);
            observe();
            const auto now = Clock::now();
            if (now - tapped > kFillLimit) {
                throw Failure{"the tap at " + x + " " + y + " was not followed by a still " +
                              "screen within 20 s"};
            }
            sFillLook look{};
            look.ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - tapped).count();
            const uint32_t pass = uiProbe.passes.load(std::memory_order_acquire);
            look.screen = uiProbe.screen.load();
            look.newPass = pass != lastPass;
            lastPass = pass;
            look.quietPass = uiProbe.queueLength.load() == 0 && uiProbe.idle.load();
            look.loopStands = standsStill(uiProbe.system.load());
            std::string shownNow = framebuffer();
            look.pictureChanged = shownNow != picture;
            picture.swap(shownNow);
            state = fillWatch_look(&watch, look);
        }
        if (state == FILL_FILLED) {
            m_run->fills.push_back({watch.screenBefore, watch.screen, fillWatch_filledMs(watch)});
        }
    }

    // What the probe shows now, in the words of the script, for messages.
    static std::string shown(eWalkOp op) {
        switch (op) {
        case WALK_EXPECT_SCREEN:
            return std::to_string(uiProbe.screen.load());
        case WALK_EXPECT_POPUP:
            return std::to_string(uiProbe.popup.load());
        case WALK_EXPECT_DIALOG:
            return uiProbe.system.load() != UIPROBE_DIALOG
                       ? "no dialog"
                       : walk_dialogName(uiProbe.dialogBase.load()) + " " +
                             std::to_string(uiProbe.dialogVariant.load());
        default:
            return walk_systemName(uiProbe.system.load());
        }
    }

    static bool holds(const sWalkCommand& c) {
        switch (c.op) {
        case WALK_EXPECT_SCREEN:
            return uiProbe.screen.load() == number(c.args[0]);
        case WALK_EXPECT_POPUP:
            return uiProbe.popup.load() == number(c.args[0]);
        case WALK_EXPECT_DIALOG:
            return uiProbe.system.load() == UIPROBE_DIALOG &&
                   uiProbe.dialogBase.load() == walk_dialogBase(c.args[0]) &&
                   (c.args.size() < 2 || uiProbe.dialogVariant.load() == number(c.args[1]));
        default:
            return uiProbe.system.load() == walk_systemOf(c.args[0]);
        }
    }

    // After a settle, or within S seconds (screens and popups) by polling.
    void expectShown(const sWalkCommand& c) {
        const bool timed =
            (c.op == WALK_EXPECT_SCREEN || c.op == WALK_EXPECT_POPUP) && c.args.size() == 2;
        if (!timed) {
            settle();
            observe();
            if (!holds(c)) {
                throw Failure{"expected " + c.args[0] + ", shown: " + shown(c.op)};
            }
            return;
        }
        const auto end = Clock::now() + std::chrono::seconds(number(c.args[1]));
        while (!holds(c)) {
            if (Clock::now() > end) {
                throw Failure{"expected " + c.args[0] + " within " + c.args[1] +
                              " s, shown: " + shown(c.op)};
            }
            std::this_thread::sleep_for(kPollStep);
            observe();
        }
        observe();
    }

    // A direct read, or within S seconds by polling.
    static void expectVar(const std::vector<std::string>& a) {
        char text[kValueTextSize] = "";
        int8_t result = 0;
        const auto end = Clock::now() + std::chrono::seconds(a.size() == 5 ? number(a[4]) : 0);
        for (;;) {
            result = getVMValueAsString(0, static_cast<uint8_t>(number(a[0])),
                                        static_cast<uint8_t>(number(a[1])),
                                        static_cast<uint16_t>(number(a[2])), text);
            if ((result == 0 && a[3] == text) || Clock::now() >= end) {
                break;
            }
            std::this_thread::sleep_for(kPollStep);
        }
        if (result != 0 || a[3] != text) {
            throw Failure{"(0," + a[0] + "," + a[1] + "," + a[2] + ") reads \"" + text +
                          "\" (result " + std::to_string(result) + "), expected \"" + a[3] + "\""};
        }
    }

    // The text of the first control with the id below the shown screen
    // ("" when there is none), under the kit's lock.
    static std::string controlText(int id) {
        GUI_LockGuard lock;
        const WM_HWIN window = activeScreen > 0 ? WM_GetDialogItem(activeScreen, id) : 0;
        char text[kWidgetTextSize] = "";
        if (window != 0) {
            (void)getWidgetText(window, text, sizeof(text));
        }
        return text;
    }

    // A control's text now, or within S seconds by polling (lists and
    // ribbons that the VM helper fills after its timers).
    static void expectText(const std::vector<std::string>& a) {
        const int id = static_cast<int>(number(a[0]));
        const auto end = Clock::now() + std::chrono::seconds(a.size() == 3 ? number(a[2]) : 0);
        std::string text = controlText(id);
        while (text != a[1] && Clock::now() < end) {
            std::this_thread::sleep_for(kPollStep);
            text = controlText(id);
        }
        if (text != a[1]) {
            throw Failure{"control " + a[0] + " reads \"" + text + "\", expected \"" + a[1] + "\""};
        }
    }

    // The write requests (function codes 5, 6, 15, 16) in the simulated
    // controller's log: "<ms> <fc> <address> <count> <result>" a request.
    void expectWrites(const std::string& expected) const {
        std::ifstream log(m_run->root + "/sim/simcontroller.log");
        long writes = 0;
        std::string last;
        for (std::string line; std::getline(log, line);) {
            long ms = 0;
            int fc = 0;
            if (std::sscanf(line.c_str(), "%ld %d", &ms, &fc) == 2 &&
                (fc == 5 || fc == 6 || fc == 15 || fc == 16)) {
                ++writes;
                last = line;
            }
        }
        if (writes != number(expected)) {
            throw Failure{"the controller served " + std::to_string(writes) +
                          " write requests, expected " + expected +
                          (last.empty() ? "" : " (last: " + last + ")")};
        }
    }

    // As a bus client would write: no sender.
    static void setVar(const std::vector<std::string>& a) {
        const int8_t result = setVMValueAsString(
            0, static_cast<uint8_t>(number(a[0])), static_cast<uint8_t>(number(a[1])),
            static_cast<uint16_t>(number(a[2])), a[3].c_str(), nullptr);
        if (result != 0) {
            throw Failure{"cannot set (0," + a[0] + "," + a[1] + "," + a[2] + ") to " + a[3] +
                          " (result " + std::to_string(result) + ")"};
        }
    }

    // The level's code from the build settings; never printed.
    std::string levelCode(const std::string& level) const {
        std::ifstream in(m_run->build + "/appgen-settings.txt");
        const std::string key = "QOR_LEVEL_CODE_" + level + "=";
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(key, 0) == 0) {
                return line.substr(key.size());
            }
        }
        throw Failure{"no code of level " + level + " in appgen-settings.txt"};
    }

    // The centre of a key of the open numeric dialog, from the definition.
    static void keyCentre(int id, int* x, int* y) {
        const sDialog* dialog = getDialogData(DLG_BASE_NUM);
        for (int i = 0; dialog != nullptr && i < dialog->numControls[0]; ++i) {
            const sQorWidget& key = dialog->dialogControls[0][i];
            if (key.ID == id) {
                *x = dialog->rect.x0 + key.xPos + key.xSize / 2;
                *y = dialog->rect.y0 + key.yPos + key.ySize / 2;
                return;
            }
        }
        throw Failure{"the numeric dialog has no key " + std::to_string(id)};
    }

    // Types the level's code into the open numeric dialog and confirms it.
    void typeCode(const std::string& level) {
        settle();
        if (uiProbe.system.load() != UIPROBE_DIALOG || uiProbe.dialogBase.load() != DLG_BASE_NUM) {
            throw Failure{"code: no numeric dialog open"};
        }
        const std::string code = levelCode(level);
        int x = 0, y = 0;
        for (char digit : code) {
            if (digit < '0' || digit > '9') {
                throw Failure{"code: the level's code is not all digits"};
            }
            keyCentre(kDigitZeroId + (digit - '0'), &x, &y);
            touch("down " + std::to_string(x) + " " + std::to_string(y) + "\nup\n");
            settle();
        }
        keyCentre(kOkId, &x, &y);
        touch("down " + std::to_string(x) + " " + std::to_string(y) + "\nup\n");
        settle();
    }

    // Notes the shown texts of the shown screen, its containers, rows and
    // popups that do not fit their boxes, measured here under the kit's lock.
    // A system loop may hold the kit for as long as it runs: a system
    // dialog's texts are measured by the UI task (desktopTexts).
    void measureTextFit() {
        if (uiProbe.system.load() != UIPROBE_NONE) {
            return;
        }
        GUI_LockGuard lock;
        if (activeScreen < 1 || Application == nullptr ||
            activeScreenIndex >= Application->numOfScreens) {
            return;
        }
        std::vector<std::string> findings;
        uiProbe_measureTextFit(activeScreen, &findings);
        const std::string screen =
            "screen " + std::to_string(Application->screens[activeScreenIndex].screenID) + " ";
        for (const std::string& finding : findings) {
            m_run->textOverflows.insert(screen + finding);
        }
    }

    // The desktop's texts. Without a system loop they are read here under
    // the kit's lock; a system dialog's loop keeps the kit while it runs, so
    // the UI task reads them at its next idle pass, measures the dialog's
    // texts against their boxes and hands both over; the dialog's misfits
    // are noted. False for the other system loops (message boxes,
    // calibration, touch debug, the developer windows), whose loops stand
    // still or hold no translated texts.
    bool desktopTexts(std::vector<std::string>* texts) const {
        const uint8_t system = uiProbe.system.load();
        if (system == UIPROBE_NONE) {
            GUI_LockGuard lock;
            uiProbe_collectTexts(WM_GetDesktopWindow(), texts);
            return true;
        }
        if (system != UIPROBE_DIALOG) {
            return false;
        }
        const uint32_t request = uiProbe_askTexts();
        const auto end = Clock::now() + kSettleLimit;
        std::vector<std::string> misfits;
        while (!uiProbe_takeTexts(request, texts, &misfits)) {
            if (Clock::now() > end) {
                throw Failure{"the UI task did not hand over the dialog's texts"};
            }
            std::this_thread::sleep_for(kPollStep);
        }
        const std::string dialog = "dialog " + walk_dialogName(uiProbe.dialogBase.load()) + " " +
                                   std::to_string(uiProbe.dialogVariant.load()) + " ";
        for (const std::string& misfit : misfits) {
            m_run->textOverflows.insert(dialog + misfit);
        }
        return true;
    }

    // Every text of the screen, its popups and an open system dialog
    // (titles, check boxes, lists) is checked for letters encoded to UTF-8
    // twice, in every language.
    void checkEncoding(const std::string& name) const {
        std::vector<std::string> texts;
        if (!desktopTexts(&texts)) {
            return;
        }
        for (const std::string& text : texts) {
            if (walk_isDoublyEncoded(text)) {
                throw Failure{"shot " + name + " (" + m_run->lang + "): \"" + text +
                              "\" holds a letter encoded twice"};
            }
        }
    }

    // Saves the screen; compares it with its golden, or writes the golden
    // when GUIKIT_UPDATE_GOLDEN=1.
    void shot(const std::string& name) {
        settle();
        if (m_run->fillQuietMs > 0) {
            return;
        }
        measureTextFit();
        sFbScreen screen;
        const std::string fault =
            fbshot_readScreen(m_run->root, FBSHOT_DEFAULT_ORIENTATION, &screen);
        if (!fault.empty()) {
            throw Failure{"shot " + name + ": " + fault};
        }
        GUIImage image;
        image.xSize = screen.xSize;
        image.ySize = screen.ySize;
        for (uint32_t rgb : screen.rgb) {
            // 0xRRGGBB to the kit's 0x00BBGGRR
            image.pixels.push_back(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16));
        }
        const std::string path = m_run->outDir + "/" + name + ".png";
        if (GUIImage_WritePng(image, path) != 0) {
            throw Failure{"cannot write " + path};
        }
        checkEncoding(name);
        compareWithGolden(name, image, path);
    }

    void compareWithGolden(const std::string& name, const GUIImage& image,
                           const std::string& path) const {
        const std::string golden = m_run->goldenDir + "/" + name + ".png";
        const char* update = std::getenv("GUIKIT_UPDATE_GOLDEN");
        if (update != nullptr && std::strcmp(update, "1") == 0) {
            std::filesystem::create_directories(m_run->goldenDir);
            std::filesystem::copy_file(path, golden,
                                       std::filesystem::copy_options::overwrite_existing);
            std::printf("panel_walk: wrote %s\n", golden.c_str());
            return;
        }
        GUIImage expected;
        if (!std::filesystem::exists(golden)) {
            std::printf("panel_walk: no golden %s/%s.png yet; shot kept in %s, not compared "
                        "(tools/update-goldens writes it)\n",
                        m_run->lang.c_str(), name.c_str(), path.c_str());
            return;
        }
        if (!GUIImage_ReadPng(golden, &expected)) {
            throw Failure{"cannot read the golden " + golden};
        }
        if (expected.xSize == image.xSize && expected.ySize == image.ySize &&
            expected.pixels == image.pixels) {
            return;
        }
        GUIImage difference = image;
        for (size_t i = 0; i < difference.pixels.size() && i < expected.pixels.size(); ++i) {
            difference.pixels[i] = difference.pixels[i] == expected.pixels[i] ? 0xFFFFFF : 0x0000FF;
        }
        const std::string diffPath = m_run->outDir + "/" + name + ".diff.png";
        (void)GUIImage_WritePng(difference, diffPath);
        throw Failure{"shot " + name + " differs from " + golden + " (see " + path + ", " +
                      diffPath + ")"};
    }

    sWalkRun* m_run;
    int m_touch = -1;
};

} // namespace

int walkRunner_play(sWalkRun* run, const std::vector<sWalkCommand>& commands) {
    Runner runner(run);
    for (const sWalkCommand& command : commands) {
        try {
            runner.play(command);
        } catch (const Failure& failure) {
            std::fprintf(stderr, "panel_walk: %s: %s\n", command.where.c_str(),
                         failure.message.c_str());
            return 1;
        }
    }
    std::printf("panel_walk: %zu commands held\n", commands.size());
    return 0;
}
