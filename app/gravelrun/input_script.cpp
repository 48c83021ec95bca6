/*
 * Turns a text recording into a list of events, feeds that list to the input injector frame by
 * frame, and writes such recordings from a live run. The reader checks every line and keeps the
 * frames in rising order, which the player relies on to walk the list once with a single index.
 * Positions are stored as shares of the screen and become pixels only when an event is played. In
 * a run, the player goes before each frame, its step is read after that, and the recorder goes
 * after the frame.
 */
#include "input_script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/input.h"
#include "engine/input/key_names.h"
#include "engine/input/screen.h"

namespace gravelrun {

namespace {

// A recorded race is some thousands of lines; anything far beyond is not a recording.
constexpr size_t kMaxLineLength = 256;
constexpr size_t kMaxEvents = 10'000'000;

// The pixel whose share of the screen the recorder wrote: the float nearest p * size that the
// recorder's division gives p back for, so that a replay on a screen of the recording's size
// presses exactly where the recorded pointer was (the product alone misses by an ulp now and then,
// and a race amplifies that).
float ExactPixel(float p, float size) {
    // Rounding in the product can make x / size differ from p in the last bit. The loop then tries
    // up to four neighbouring floats on each side, nearest first, and falls back to the plain
    // product if none divides back to p.
    const float x = p * size;
    if (x / size == p) return x;
    float below = x, above = x;
    for (int i = 0; i < 4; ++i) {
        below = std::nextafter(below, -HUGE_VALF);
        if (below / size == p) return below;
        above = std::nextafter(above, HUGE_VALF);
        if (above / size == p) return above;
    }
    return x;
}

// The screen size is read at each call, so an event lands by the size the window has when it is
// played: 0.5 of a width of 800 is pixel 400.
engine::Vector2 ToScreen(engine::Vector2 p) {
    return {ExactPixel(p.x, static_cast<float>(engine::Screen::width())),
            ExactPixel(p.y, static_cast<float>(engine::Screen::height()))};
}

}  // namespace

bool ReadInputFile(const std::string& path, std::vector<RecordedPointerEvent>& events,
                   std::string* error) {
    events.clear();
    // Only a file of bounded size: a device (/dev/zero) or a folder would never end or never read.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A missing path is let through here, so that the failed open below reports it.
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        if (error) *error = path + ": the input is not a regular file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxInputFileBytes) {
        if (error)
            *error = path + ": the input file is larger than " +
                     std::to_string(kMaxInputFileBytes) + " bytes";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot open the input file";
        return false;
    }
    // Errors inside the file leave through here: the events read so far are dropped, so a caller
    // never gets half a recording.
    auto fail = [&](int lineNumber, const std::string& why) {
        if (error) *error = path + ":" + std::to_string(lineNumber) + ": " + why;
        events.clear();
        return false;
    };
    std::string line;
    int lineNumber = 0;
    int64_t lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.size() > kMaxLineLength) return fail(lineNumber, "line too long");
        // The '\r' lets a blank line with Windows line ends count as empty; at the end of other
        // lines the field reading skips it as white space.
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream fields(line);
        long long frame = -1;
        std::string kind;
        if (!(fields >> frame >> kind))
            return fail(lineNumber,
                        "expected: frame kind ... (down|move|up x y, keydown|keyup "
                        "KEY, touchdown|touchmove|touchup FINGER x y, step SECONDS)");
        if (frame < 0) return fail(lineNumber, "the frame must not be negative");
        // Equal frames are allowed, so one frame can hold a step and several events, which play in
        // file order.
        if (frame < lastFrame) return fail(lineNumber, "frames must not go backwards");
        RecordedPointerEvent e;
        e.frame = frame;
        using Kind = RecordedPointerEvent::Kind;
        const bool isKey = kind == "keydown" || kind == "keyup";
        const bool isTouch = kind == "touchdown" || kind == "touchmove" || kind == "touchup";
        std::string rest;
        if (kind == "step") {
            float step = NAN;
            // Reading `rest` must fail: if it succeeds, the line has a word too many, as in "7
            // step 0.03 x".
            if (!(fields >> step) || (fields >> rest))
                return fail(lineNumber, "expected: frame step SECONDS");
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too. The same holds for x and y below.
            if (!(step > 0 && step <= kMaxRecordedStep))
                return fail(lineNumber, "the step must be more than 0 and at most " +
                                            std::to_string(kMaxRecordedStep) + " s");
            e.kind = Kind::Step;
            e.step = step;
        } else if (isKey) {
            std::string keyName;
            if (!(fields >> keyName) || (fields >> rest))
                return fail(lineNumber, "expected: frame keydown|keyup KEY");
            const std::optional<engine::KeyCode> key = engine::KeyCodeFromName(keyName);
            if (!key) return fail(lineNumber, "unknown key '" + keyName + "'");
            e.kind = kind == "keydown" ? Kind::KeyDown : Kind::KeyUp;
            e.key = *key;
        } else {
            if (isTouch) {
                // Read as text, not as a number, so that "-1" and "1.5" are refused instead of
                // being read in part. A successful read is never empty, so finger[0] exists, and
                // '7' - '0' gives 7.
                std::string finger;
                if (!(fields >> finger) ||
                    finger.find_first_not_of("0123456789") != std::string::npos)
                    return fail(lineNumber, "expected: frame " + kind + " FINGER x y");
                if (finger.size() > 1) return fail(lineNumber, "the finger must be 0..9");
                e.finger = finger[0] - '0';
            }
            // An unknown kind also comes this way: "5 jump 0.1 0.2" gets as far as the last else,
            // while "5 jump" already fails here for want of x and y.
            float x = NAN, y = NAN;
            if (!(fields >> x >> y) || (fields >> rest))
                return fail(lineNumber,
                            "expected: frame " + kind + (isTouch ? " FINGER" : "") + " x y");
            if (!(x >= 0 && x <= 1 && y >= 0 && y <= 1))
                return fail(lineNumber, "x and y must lie in 0..1");
            e.position = {x, y};
            if (kind == "down")
                e.kind = Kind::Down;
            else if (kind == "move")
                e.kind = Kind::Move;
            else if (kind == "up")
                e.kind = Kind::Up;
            else if (kind == "touchdown")
                e.kind = Kind::TouchDown;
            else if (kind == "touchmove")
                e.kind = Kind::TouchMove;
            else if (kind == "touchup")
                e.kind = Kind::TouchUp;
            else
                return fail(lineNumber, "unknown kind '" + kind + "'");
        }
        if (events.size() >= kMaxEvents) return fail(lineNumber, "too many events");
        events.push_back(e);
        lastFrame = frame;
    }
    return true;
}

// False for an empty list. main.cpp asks this before any player exists, to choose between a fixed
// frame step and the recorded ones.
bool HoldsSteps(const std::vector<RecordedPointerEvent>& events) {
    return std::any_of(events.begin(), events.end(), [](const RecordedPointerEvent& e) {
        return e.kind == RecordedPointerEvent::Kind::Step;
    });
}

// `events` has been moved from by the time hasSteps_ is set, so the test looks at events_. That
// works because events_ is declared before hasSteps_ in the class, and members are initialized in
// that order.
InputPlayer::InputPlayer(std::vector<RecordedPointerEvent> events)
    : events_(std::move(events)), hasSteps_(HoldsSteps(events_)) {
    // Frames before the first step line run on the first step.
    for (const RecordedPointerEvent& e : events_)
        if (e.kind == RecordedPointerEvent::Kind::Step) {
            step_ = e.step;
            break;
        }
}

// next_ only moves forward, so each event is played once and frames must be asked for in rising
// order. Using <= also plays events of frames that were passed over, instead of getting stuck on
// them.
void InputPlayer::BeforeFrame(int64_t frame) {
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
        const RecordedPointerEvent& e = events_[next_];
        const engine::Vector2 p = ToScreen(e.position);
        switch (e.kind) {
            case RecordedPointerEvent::Kind::Step:
                // Stays in force until another step line. With steps 0.0333333 at frame 0 and
                // 0.0291 at frame 7, frames 0 to 6 run on the first and frame 7 onwards on the
                // second.
                step_ = e.step;
                break;
            case RecordedPointerEvent::Kind::Down:
                engine::InputInjector::PointerDown(p);
                break;
            case RecordedPointerEvent::Kind::Move:
                engine::InputInjector::PointerMove(p);
                break;
            case RecordedPointerEvent::Kind::Up:
                engine::InputInjector::PointerUp(p);
                break;
            case RecordedPointerEvent::Kind::KeyDown:
                engine::InputInjector::KeyDown(e.key);
                break;
            case RecordedPointerEvent::Kind::KeyUp:
                engine::InputInjector::KeyUp(e.key);
                break;
            case RecordedPointerEvent::Kind::TouchDown:
                engine::InputInjector::TouchDown(e.finger, p);
                break;
            case RecordedPointerEvent::Kind::TouchMove:
                engine::InputInjector::TouchMove(e.finger, p);
                break;
            case RecordedPointerEvent::Kind::TouchUp:
                engine::InputInjector::TouchUp(e.finger, p);
                break;
        }
    }
}

// Closing also flushes the lines still in the buffer.
InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

// Mode "w" empties an existing file. After a failed open file_ is null, and AfterFrame then does
// nothing.
bool InputRecorder::Open(const std::string& path, std::string* error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        if (error) *error = path + ": cannot write the input file";
        return false;
    }
    std::fputs(
        "# gravelrun input 2\n# frame step SECONDS | frame kind x y (0..1 of the screen, "
        "bottom-left origin)\n",
        file_);
    return true;
}

void InputRecorder::AfterFrame(int64_t frame, float step) {
    if (!file_) return;
    // lastStep_ starts at -1, which no real step equals, so the first frame gets a step line.
    // After that a line is written only when the step changes.
    if (step != lastStep_) {
        // Nine digits give the float back exactly, so the replay runs the very same clock.
        std::fprintf(file_, "%lld step %.9g\n", static_cast<long long>(frame),
                     static_cast<double>(step));
        lastStep_ = step;
    }
    const engine::Vector2 size = engine::Screen::size();
    // The step is already written by now, so a frame without a screen size still keeps its clock;
    // only the pointer is left out, as its share would need a division by zero.
    if (size.x <= 0 || size.y <= 0) return;
    engine::Vector2 p = engine::Input::mousePosition() / size;
    // A pointer dragged outside the window is held at the edge, since the reader refuses shares
    // outside 0..1.
    p = glm::clamp(p, engine::Vector2(0), engine::Vector2(1));
    auto write = [&](const char* kind) {
        // Nine digits give the floats back exactly.
        std::fprintf(file_, "%lld %s %.9g %.9g\n", static_cast<long long>(frame), kind,
                     static_cast<double>(p.x), static_cast<double>(p.y));
        last_ = p;
    };
    // A press takes the place of a move in its frame. Moves count only while the button is held
    // and the position differs from the last one written, so hovering and holding still add no
    // lines.
    if (engine::Input::GetMouseButtonDown(0))
        write("down");
    else if (engine::Input::GetMouseButton(0) && p != last_)
        write("move");
    // Not an else: a click that starts and ends within one frame writes both "down" and "up", in
    // that order.
    if (engine::Input::GetMouseButtonUp(0)) write("up");
}

}  // namespace gravelrun
