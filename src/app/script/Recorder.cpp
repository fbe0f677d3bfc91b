#include "app/script/Recorder.hpp"

#include <algorithm>
#include <fstream>
#include <ostream>

#include "app/script/Dump.hpp"
#include "platform/Engine.hpp"
#include "platform/Text.hpp"

namespace skypop {

namespace {

// The shortest decimals that read back as the same numbers, so a replay gets the very point.
std::string point(Vec2 p) {
    return shortestText(p.x) + " " + shortestText(p.y);
}

// What a script line takes back as it was written: no `#` (a comment starts there), no line
// break, nothing a line's trimming would drop; a word has no blanks at all.
bool holdsAsText(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    return !text.empty() && text.find_first_of("#\r\n") == std::string_view::npos &&
           blanks.find(text.front()) == std::string_view::npos &&
           blanks.find(text.back()) == std::string_view::npos;
}

bool holdsAsWord(std::string_view word) {
    return holdsAsText(word) && word.find_first_of(" \t") == std::string_view::npos;
}

// The opening's second line, up to where the store is named.
constexpr std::string_view kStoreComment = "# It started from the store ";
// A first line this long that begins the header is the header cut short.
constexpr std::size_t kLeastCutHeader = 3;

// A line a recording alone holds: its `recording` command, or a comment of its opening.
bool marksARecording(std::string_view line) {
    const auto text = line.find_first_not_of(" \t");
    if (text == std::string_view::npos) return false;
    line.remove_prefix(text);
    if (line.starts_with(kRecordingHeader.substr(0, kRecordingHeader.find(':'))) ||
        line.starts_with(kStoreComment)) {
        return true;
    }
    line = line.substr(0, line.find('#'));
    const auto end = line.find_first_of(" \t\r");
    return line.substr(0, end) == "recording";
}

}  // namespace

Recorder::Recorder(Engine& engine, std::ostream& out, const RecordingSetup& setup)
    : engine_(&engine), out_(out), seekable_(out.tellp() != std::streampos(-1)) {
    writeOpening(setup);
    engine.setInputListener(this);
}

Recorder::~Recorder() {
    if (engine_) engine_->setInputListener(nullptr);
}

void Recorder::writeOpening(const RecordingSetup& setup) {
    const auto& keys = engine_->prefs().all();
    std::string store = setup.store;  // a line break in a path would end the comment
    std::replace_if(
        store.begin(), store.end(), [](char c) { return c == '\n' || c == '\r'; }, '?');
    out_ << kRecordingHeader << "\n"
         << kStoreComment << store << ", which held " << keys.size()
         << (keys.size() == 1 ? " key.\n" : " keys.\n");
    out_ << "recording seed " << setup.seed << " frame-rate " << shortestText(setup.frameRate)
         << " ads " << (setup.ads == AdMode::Manual ? "manual" : "auto") << "\n";
    for (const auto& [key, value] : keys) {
        const auto* text = std::get_if<std::string>(&value);
        if (!holdsAsWord(key) || (text && !holdsAsText(*text))) {
            leaveOut("a stored key");
            continue;
        }
        out_ << "prefs set " << key;
        if (text) {
            out_ << " text " << *text << "\n";
        } else {
            out_ << " int " << std::get<std::int32_t>(value) << "\n";
        }
    }
    out_ << std::flush;
}

void Recorder::write(std::string_view line) {
    endRun();
    out_ << line << '\n' << std::flush;
}

// Written in place while the run lasts; a longer count only grows the last line.
void Recorder::idleFrame() {
    if (runFrames_ == kFramesALine) endRun();
    ++runFrames_;
    if (!seekable_) return;
    if (runFrames_ == 1) {
        runStart_ = out_.tellp();
    } else {
        out_.seekp(runStart_);
    }
    out_ << "frames " << runFrames_ << '\n' << std::flush;
}

void Recorder::endRun() {
    if (runFrames_ > 0 && !seekable_) out_ << "frames " << runFrames_ << '\n' << std::flush;
    runFrames_ = 0;
}

void Recorder::scriptLine(std::string_view line) {
    write(line);
}

void Recorder::frameLine(std::string_view line) {
    frameLine_ = std::string(line);
}

void Recorder::frameBegins() {
    if (!frameLine_) return idleFrame();
    write(*frameLine_);
    frameLine_.reset();
}

void Recorder::sceneLoadAsked(std::string_view scene) {
    frameLine("load " + std::string(scene));
}

void Recorder::pointerDown(Vec2 p) {
    write("pointer-down " + point(p));
}

void Recorder::pointerUp(Vec2 p) {
    write("pointer-up " + point(p));
}

void Recorder::applicationEvent(AppEvent event) {
    write("app " + std::string(appEventName(event)));
}

void Recorder::adsFilled(std::string_view kind, std::optional<int> place) {
    write("ads fill " + std::string(kind) + (place ? " " + std::to_string(*place) : ""));
}

void Recorder::adsFailed(std::string_view kind, std::string_view message) {
    if (!holdsAsText(message)) return leaveOut("an advert failure");
    write("ads fail " + std::string(kind) + " " + std::string(message));
}

void Recorder::adClosed() {
    write("ads close");
}

void Recorder::adRewarded(std::string_view type, double amount) {
    if (!holdsAsWord(type)) return leaveOut("a video reward");
    write("ads reward " + std::string(type) + " " + shortestText(amount));
}

void Recorder::leaveOut(std::string_view what) {
    ++leftOut_;
    write("# left out: " + std::string(what) + " that no script line can hold");
}

void Recorder::adLeft() {
    write("ads leave");
}

Json Recorder::finish() {
    Json dump;
    if (!engine_) return dump;
    frameLine_.reset();
    endRun();
    out_ << std::flush;
    dump = dumpState(*engine_);
    engine_->setInputListener(nullptr);
    engine_ = nullptr;
    return dump;
}

std::filesystem::path dumpBeside(const std::filesystem::path& recording) {
    std::filesystem::path dump = recording;
    dump += ".dump.json";
    return dump;
}

bool isRecording(const std::filesystem::path& file) {
    // A pipe or a terminal is read once, by the run itself.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    if (std::filesystem::is_regular_file(dumpBeside(file), error)) return true;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!std::getline(in, line)) return false;
    const std::string_view first = std::string_view(line).substr(0, line.find('\r'));
    if (first.size() >= kLeastCutHeader && kRecordingHeader.starts_with(first)) return true;
    do {
        if (marksARecording(line)) return true;
    } while (std::getline(in, line));
    return false;
}

}  // namespace skypop
