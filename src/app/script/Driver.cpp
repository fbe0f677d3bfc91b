/*
 * Runs the game from text: each script line is one command, looked up by its first word in a table
 * and handed the trimmed rest. A handler checks its arguments and the scene before it touches the
 * engine, then queues input, steps frames or prints JSON through the output callback; an empty
 * Result means success, a filled one says why the line was refused. Several handlers also pass an
 * accepted line to the recorder, if one is set. In a replay the recording line has to run first,
 * and the end of the script prints a final dump and compares it with the recorded one.
 */
#include "app/script/Driver.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <vector>

#include "app/script/CommandLine.hpp"
#include "app/script/Dump.hpp"
#include "platform/Engine.hpp"
#include "platform/Text.hpp"
#include "platform/Ui.hpp"

namespace skypop {

namespace {

using Result = std::optional<std::string>;

// Holds `\r` too, so a script with CRLF line ends reads the same: getline strips only the `\n`,
// and trimming takes the rest.
constexpr std::string_view kBlanks = " \t\r\n";

// The longest run one line may ask for: 46 hours of game time at 60 Hz, a few minutes of the
// driver's own time. A script that wants more says so in more lines.
constexpr std::uint64_t kMostFrames = 10'000'000;
// World points and advert rewards: far beyond any the game uses, and every sum stays finite.
constexpr double kMostCoordinate = 1e6;
constexpr double kMostAmount = 1e9;

// Returns a view into `s`, not a copy, so the result lives no longer than the text behind it. The
// same holds for firstWord and words.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    // A text of nothing but blanks ends here; past this line a non-blank character exists, so
    // find_last_not_of below must find one.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// `#` starts a comment anywhere on the line.
std::string_view withoutComment(std::string_view line) {
    // With no `#`, find gives npos and substr keeps the whole line. Quotes don't protect a `#`:
    // `prefs set KEY text a#b` writes the text `a`.
    return line.substr(0, line.find('#'));
}

// The first word and the trimmed rest.
std::pair<std::string_view, std::string_view> firstWord(std::string_view s) {
    s = trim(s);
    const auto end = s.find_first_of(kBlanks);
    if (end == std::string_view::npos) return {s, {}};
    // Only the ends of the rest are trimmed. Blanks inside it stay, which lets a handler take it
    // whole as a name, a text or a message.
    return {s.substr(0, end), trim(s.substr(end))};
}

// Splits at runs of blanks; an empty or blank text gives an empty vector. Handlers compare the
// size with the count they expect, so surplus words are refused, not ignored.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    // firstWord(rest) is worked out in full before tie assigns, so overwriting `rest` here does no
    // harm. An empty word means that the text is used up.
    for (auto [word, rest] = firstWord(s); !word.empty(); std::tie(word, rest) = firstWord(rest)) {
        out.push_back(word);
    }
    return out;
}

std::string usage(std::string_view form) {
    return "usage: " + std::string(form);
}

// Accepts a text only if the number fills it: `12x`, an empty text, a leading blank or `+`, and a
// value too large for T all give nullopt. With the unsigned types used here, `-1` is refused as
// well instead of wrapping round.
template <class T>
std::optional<T> parseWhole(std::string_view s) {
    T value{};
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    if (s.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> parseCount(std::string_view s) {
    return parseWhole<std::uint64_t>(s);
}

// The filled Result is the error itself, so a handler can return it directly.
Result notA(std::string_view what, std::string_view text) {
    return quotedText(text) + " is not " + std::string(what);
}

// A world coordinate, or why the text is none.
Result parseCoordinate(std::string_view text, float& out) {
    const auto value = parseNumberIn(text, -kMostCoordinate, kMostCoordinate);
    if (!value) return notA("a coordinate " + rangeText(-kMostCoordinate, kMostCoordinate), text);
    // Narrowed only after the range check. Near the limit of 1e6 neighbouring floats lie 0.0625
    // apart, so finer digits are rounded there. On a refusal `out` keeps its old value.
    out = static_cast<float>(*value);
    return std::nullopt;
}

// "Class.member": the class, or why the text names none.
Result resolveClass(const Classes& classes, std::string_view target, std::string_view form,
                    const ClassInfo*& cls, std::string_view& member) {
    // The first dot splits, and both sides must hold something: `.x`, `x.` and `x` are refused,
    // while `A.b.c` asks class `A` for the member `b.c`.
    const auto dot = target.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size()) {
        return "expects " + std::string(form) + ", not " + quotedText(target);
    }
    // `cls` is null after an unknown class, and `member` is set only on success, so callers must
    // return on an error before using either.
    cls = classes.byName(target.substr(0, dot));
    if (!cls) return "unknown class " + quotedText(target.substr(0, dot));
    member = target.substr(dot + 1);
    return std::nullopt;
}

// A canvas point, x across and y down, or why the words are none. A float written in its
// shortest digits reads back as the very same float.
Result parseCanvasPoint(std::string_view form, std::string_view args, Vec2& p) {
    const auto w = words(args);
    if (w.size() != 2) return usage(form);
    // Lets one loop check and fill both sides. If the second word is bad, `p.x` has already been
    // written, so the point counts only when nullopt comes back.
    float* const sides[] = {&p.x, &p.y};
    for (int i = 0; i < 2; ++i) {
        const auto value = parseNumberIn(w[i], -kMostCoordinate, kMostCoordinate);
        if (!value) {
            return notA("a canvas coordinate " + rangeText(-kMostCoordinate, kMostCoordinate),
                        w[i]);
        }
        *sides[i] = static_cast<float>(*value);
    }
    return std::nullopt;
}

// A replay writes its own starting keys: into a store that holds others it would part from the
// game, and write over them.
Result storeOfItsOwn(const PrefStore& store) {
    // Entries that could not be read count as content too: a store with no readable keys but some
    // unreadable ones is still refused.
    if (store.all().empty() && store.unreadable().empty()) return std::nullopt;
    return "a recording starts from a store of its own, and this one holds keys: replay it with "
           "--memory, or --prefs and a new file";
}

Result noInstance(const ClassInfo& cls) {
    return "no live " + cls.name + " in the scene";
}

}  // namespace

// The built-in commands registered here capture `this`, so a copied or moved Driver would hold
// handlers that still act on the first one.
Driver::Driver(Engine& engine, Output output) : engine_(engine), output_(std::move(output)) {
    addBuiltins();
}

// Adding a name that is already taken replaces that command, a built-in one included. An empty
// form falls back to the name, and that copy has to be made before the name is moved into the map.
void Driver::addCommand(std::string name, Command command, std::string form, std::string effect) {
    if (form.empty()) form = name;
    commands_.insert_or_assign(std::move(name),
                               Entry{std::move(command), std::move(form), std::move(effect)});
}

void Driver::addBuiltins() {
    using Handler = Result (Driver::*)(std::string_view);
    // `effect` owns its text because two of the entries are put together at run time from
    // kMostFrames; the other columns are literals.
    struct Builtin {
        const char* name;
        Handler handler;
        const char* form;
        std::string effect;
    };
    const std::string most = decimal(std::int64_t{kMostFrames});
    const Builtin builtins[] = {
        {"load", &Driver::load, "load SCENE", "load a scene and run the frame that starts it"},
        {"frames", &Driver::frames, "frames N", "run N frames (0 to " + most + ")"},
        {"seconds", &Driver::seconds, "seconds T",
         "run frames until T more seconds of game time have passed (at most " + most + " frames)"},
        {"tap", &Driver::tap, "tap ID", "one frame with a tap on object ID"},
        {"tap-tag", &Driver::tapTag, "tap-tag TAG",
         "one frame with a tap on the oldest live object with TAG"},
        {"tap-at", &Driver::tapAt, "tap-at X Y",
         "one frame with a tap at a world point, the interface first"},
        {"click", &Driver::click, "click NAME", "one frame with a click on the active button NAME"},
        {"call", &Driver::call, "call Class.Op [ARG]",
         "one frame in which the scene's Class runs Op (ARG: a 32-bit integer)"},
        {"set", &Driver::set, "set Class.field VALUE", "set a bound field of the scene's Class"},
        {"move", &Driver::move, "move ID X Y", "place object ID at a world point"},
        {"prefs", &Driver::prefs, "prefs set KEY int V | prefs set KEY text T",
         "write the store and commit at once"},
        {"ads", &Driver::ads,
         "ads fill KIND [N] | ads fail KIND MESSAGE | ads close | ads reward TYPE AMOUNT | "
         "ads leave",
         "drive the simulated ad network (KIND: banner, interstitial, rewarded, all; N: the "
         "one advert at that place among its kind)"},
        {"app", &Driver::app, "app focus-lost|focus-regained|back",
         "an application event for the next frame (no frame runs)"},
        {"pointer-down", &Driver::pointerDown, "pointer-down X Y",
         "a press at a canvas point (x 0..1920, y 0..1080 down) for the next frame, past any "
         "advert"},
        {"pointer-up", &Driver::pointerUp, "pointer-up X Y",
         "its release at a canvas point for the next frame: a button pressed and released is "
         "clicked"},
        {"recording", &Driver::recording, "recording seed N frame-rate HZ ads manual|auto",
         "the first line of a recording: set the game up as the recorded program was"},
        {"dump", &Driver::dump, "dump", "print the state of the game"},
        {"log", &Driver::log, "log", "print the debug lines written since the last log"},
        {"help", &Driver::help, "help", "print the commands and the scenes"},
    };
    for (const Builtin& b : builtins) {
        addCommand(
            b.name,
            [this, handler = b.handler](std::string_view args) { return (this->*handler)(args); },
            b.form, b.effect);
    }
}

Result Driver::run(std::string_view line) {
    const auto [name, args] = firstWord(withoutComment(line));
    // Blank and comment-only lines succeed without setting ranALine_, so a recording may have them
    // above its recording line. An unknown command doesn't set it either.
    if (name.empty()) return std::nullopt;
    const auto it = commands_.find(name);
    if (it == commands_.end()) return "unknown command " + quotedText(name) + " (help lists them)";
    Result result = it->second.run(args);
    // Set after the handler and not before it: recording() refuses to run once the flag is up, and
    // would otherwise refuse itself. A handler that failed counts as having run.
    ranALine_ = true;
    return result;
}

// Call it before the script runs, while the store is still empty. No file at `recordedDump` is not
// an error: the replay then ends with its dump and no comparison.
std::optional<std::string> Driver::beginReplay(const std::filesystem::path& recordedDump) {
    if (Result notOwn = storeOfItsOwn(engine_.prefs())) return notOwn;
    replaying_ = true;
    std::error_code missing;
    if (!std::filesystem::exists(recordedDump, missing)) return std::nullopt;
    RecordedDump recorded{recordedDump, std::nullopt, {}};
    std::ifstream in(recordedDump, std::ios::binary);
    // The `false` turns parse exceptions off: bad JSON gives a discarded value, which is not an
    // object and so takes the else branch.
    Json dump = Json::parse(in, nullptr, false);
    if (!in.bad() && dump.is_object()) {
        recorded.dump = std::move(dump);
    } else {
        // The entry is kept even so, and endReplay then reports that it cannot compare, instead of
        // passing as if no dump had been recorded.
        recorded.unreadable = "it does not read as a dump";
    }
    recordedDump_ = std::move(recorded);
    return std::nullopt;
}

// Asked before each script line and each frame, so a quit or an interrupt takes effect between
// frames, inside a long `frames` line as well. The interrupt callback is optional.
bool Driver::finished() const {
    return engine_.quitRequested() || (interrupted_ && interrupted_());
}

// May run fewer frames than asked when finished() turns true. The calling command still reports
// success; runScript sees the same condition and reads no further line.
void Driver::runFrames(std::uint64_t count) {
    for (std::uint64_t i = 0; i < count && !finished(); ++i) engine_.step();
}

// Returns 2 when the stream fails or a line fails under stopOnError, otherwise 0, or what
// endReplay says if this is a replay. Without stopOnError a failed line is reported and the next
// is read, with no effect on the returned value.
int Driver::runScript(std::istream& in, std::ostream& errors, bool stopOnError,
                      const std::function<void()>& prompt) {
    std::string line;
    for (std::uint64_t number = 1; !finished(); ++number) {
        if (prompt) prompt();
        if (!std::getline(in, line)) {
            // A plain end of input leaves the loop normally; only a broken stream is an error.
            if (!in.bad()) break;
            errors << "line " << number << ": the script cannot be read" << std::endl;
            return 2;
        }
        // A recording is written a line at a time: one that ends without its line break was
        // being written when the program stopped.
        if (replaying_ && in.eof()) {
            errors << "line " << number << ": cut off before its end; the replay stops here"
                   << std::endl;
            // The fragment is not run, since a cut-off `frames 12` may have begun as `frames 120`.
            // Leaving by break still reaches endReplay, so what was replayed up to here gets
            // compared.
            break;
        }
        const std::string_view command = firstWord(withoutComment(line)).first;
        // Only a warning: the line still runs. The first known command sets ranALine_, and from
        // then on this stays silent.
        if (replaying_ && !ranALine_ && !command.empty() && command != "recording") {
            errors << "line " << number << ": the recording does not open with its recording "
                   << "line; it replays with the default seed, frame rate and adverts, and may "
                   << "part from the game it recorded" << std::endl;
        }
        if (const Result error = run(line)) {
            errors << "line " << number << ": " << *error << std::endl;
            if (stopOnError) return 2;
        }
    }
    // Also reached when finished() ended the loop, so a replay that quits or is interrupted still
    // prints its dump and is compared.
    return replaying_ ? endReplay(errors) : 0;
}

// Prints the final dump and, beside a recorded one, says whether the replay ended the same way.
int Driver::endReplay(std::ostream& errors) {
    // Returns 0 when the dumps agree or there is none to compare with, and 1 when they differ or
    // the recorded one cannot be read. The dump goes to output_ in each case, the verdict to
    // `errors`.
    const Json replayed = dumpState(engine_);
    output_(replayed);
    if (!recordedDump_) return 0;
    const std::string file = recordedDump_->file.string();
    if (!recordedDump_->dump) {
        errors << "replay: cannot be compared with " << file << ": " << recordedDump_->unreadable
               << std::endl;
        return 1;
    }
    // As written to the file, so the numbers compare as they read back.
    const Json printed = Json::parse(jsonLine(replayed));
    const Json& recorded = *recordedDump_->dump;
    const auto at = firstDifference(recorded, printed);
    if (!at) {
        errors << "replay: ends as recorded in " << file << std::endl;
        return 0;
    }
    const auto shown = [&at](const Json& dump) {
        // The place of the difference may exist in just one of the two dumps, and at() would throw
        // on the other, so that side is shown as `nothing`.
        return dump.contains(*at) ? quotedText(jsonLine(dump.at(*at))) : std::string("nothing");
    };
    errors << "replay: parts from " << file << " at " << at->to_string() << ": recorded "
           << shown(recorded) << ", replayed " << shown(printed) << std::endl;
    return 1;
}

Driver::Output Driver::printTo(std::ostream& out) {
    // Holds `out` by reference, so the stream has to outlive the Driver that uses this. endl
    // flushes after each value, so a program reading the other end of a pipe gets each answer at
    // once.
    return [&out](const Json& value) { out << jsonLine(value) << std::endl; };
}

Result Driver::load(std::string_view args) {
    const auto w = words(args);
    if (w.size() != 1) return usage("load SCENE");
    // An unknown name is refused here, before any frame runs.
    if (!engine_.loadScene(w[0])) return "unknown scene " + quotedText(w[0]);
    runFrames(1);  // the load ends the frame: the scene is built and started
    return std::nullopt;
}

Result Driver::frames(std::string_view args) {
    const auto w = words(args);
    if (w.size() != 1) return usage("frames N");
    const auto count = parseCount(w[0]);
    // The limit itself is allowed: 10000000 runs, 10000001 is refused before the first frame.
    // parseCount already turns away signs and fractions.
    if (!count || *count > kMostFrames) {
        return notA("a frame count " + rangeText(0, double(kMostFrames)), w[0]);
    }
    runFrames(*count);
    return std::nullopt;
}

Result Driver::seconds(std::string_view args) {
    const auto w = words(args);
    if (w.size() != 1) return usage("seconds T");
    // As many seconds as kMostFrames frames take, cut to whole milliseconds so it reads well.
    const double most = std::floor(double(kMostFrames) * engine_.deltaTime() * 1000) / 1000;
    const auto span = parseNumberIn(w[0], 0, most);
    if (!span) {
        return notA("a number of seconds " + rangeText(0, most) + " (" +
                        decimal(std::int64_t{kMostFrames}) + " frames)",
                    w[0]);
    }
    // Game time is a product of frames and frame duration: allow for its last bit.
    const double until = engine_.time() + *span - 1e-9;
    while (engine_.time() < until && !finished()) engine_.step();
    return std::nullopt;
}

Result Driver::tap(std::string_view args) {
    const auto w = words(args);
    if (w.size() != 1) return usage("tap ID");
    const auto id = parseCount(w[0]);
    if (!id) return notA("an object id", w[0]);
    if (!engine_.scene() || !engine_.scene()->object(*id)) return "no object " + std::string(w[0]);
    // Recorded after the checks, so a refused tap leaves no line, and before the frame it belongs
    // to is run. The other commands that record a frame line keep this order.
    recordFrameLine("tap", w[0]);
    engine_.tapObject(*id);
    runFrames(1);
    return std::nullopt;
}

Result Driver::tapTag(std::string_view args) {
    const auto w = words(args);
    if (w.size() != 1) return usage("tap-tag TAG");
    const Scene* scene = engine_.scene();
    // Without a scene the list is empty, and the error below covers both cases.
    const auto tagged = scene ? scene->findWithTag(w[0]) : std::vector<GameObject*>{};
    if (tagged.empty()) return "no live object tagged " + quotedText(w[0]);
    // Writes down the tag, not the id found for it, so a replay looks the object up again by the
    // same rule.
    recordFrameLine("tap-tag", w[0]);
    engine_.tapObject(tagged.front()->id());
    runFrames(1);
    return std::nullopt;
}

Result Driver::tapAt(std::string_view args) {
    const auto w = words(args);
    if (w.size() != 2) return usage("tap-at X Y");
    Vec2 point;
    if (Result error = parseCoordinate(w[0], point.x)) return error;
    if (Result error = parseCoordinate(w[1], point.y)) return error;
    if (!engine_.scene()) return "no scene is loaded to tap in (load SCENE first)";
    engine_.tapWorld(point);
    runFrames(1);
    return std::nullopt;
}

// Takes the whole rest of the line as the name, so a button called `Play Again` can be clicked
// without quotes.
Result Driver::click(std::string_view name) {
    if (name.empty()) return usage("click NAME");
    if (!engine_.scene() || !engine_.scene()->findButton(name)) {
        return "no active button " + quotedText(name);
    }
    recordFrameLine("click", name);
    engine_.click(std::string(name));
    runFrames(1);
    return std::nullopt;
}

Result Driver::call(std::string_view args) {
    const auto [target, rest] = firstWord(args);
    if (target.empty()) return usage("call Class.Op [ARG]");
    const ClassInfo* cls = nullptr;
    std::string_view op;
    if (Result error = resolveClass(engine_.classes(), target, "Class.Op", cls, op)) return error;
    const MethodInfo* method = cls->method(op);
    if (!method) return cls->name + " has no operation " + quotedText(op);
    const auto w = words(rest);
    std::int32_t arg = 0;
    // The argument count must match the operation exactly: one that takes an integer gets no
    // default when it is left out, and one that takes none refuses extra words.
    if (method->takesInt) {
        if (w.size() != 1) return std::string(target) + " takes one integer argument";
        const auto value = parseDecimal(w[0]);
        if (!value) return notA("a 32-bit integer", w[0]);
        arg = *value;
    } else if (!w.empty()) {
        return std::string(target) + " takes no argument";
    }
    if (!engine_.scene() || !engine_.scene()->find(*cls)) return noInstance(*cls);
    // `args` is the text as typed, trimmed and without its comment, so the recorded line goes
    // through run() in a replay just as it did here.
    recordFrameLine("call", args);
    engine_.call(*cls, *method, arg);
    runFrames(1);
    return std::nullopt;
}

Result Driver::set(std::string_view args) {
    const auto [target, value] = firstWord(args);
    if (target.empty() || value.empty()) return usage("set Class.field VALUE");
    const ClassInfo* cls = nullptr;
    std::string_view name;
    if (Result error = resolveClass(engine_.classes(), target, "Class.field", cls, name))
        return error;
    const FieldInfo* field = cls->field(name);
    if (!field) return cls->name + " has no field " + quotedText(name);
    Component* c = engine_.scene() ? engine_.scene()->find(*cls) : nullptr;
    if (!c) return noInstance(*cls);
    // Any other id would be drawn as a blank stand-in.
    if (field->sprite && !engine_.drawsSprite(value)) {
        return std::string(target) + " expects a sprite id the game draws, not " +
               quotedText(value);
    }
    // The field checks the value itself, so only this call tells whether it fits. That is why the
    // line is recorded after the change, and not before it as the frame commands do.
    if (Result error = field->set(*c, value)) return std::string(target) + " " + *error;
    recordLine("set", args);
    return std::nullopt;
}

Result Driver::move(std::string_view args) {
    const auto w = words(args);
    if (w.size() != 3) return usage("move ID X Y");
    const auto id = parseCount(w[0]);
    if (!id) return notA("an object id", w[0]);
    Vec2 point;
    if (Result error = parseCoordinate(w[1], point.x)) return error;
    if (Result error = parseCoordinate(w[2], point.y)) return error;
    GameObject* o = engine_.scene() ? engine_.scene()->object(*id) : nullptr;
    if (!o) return "no object " + std::string(w[0]);
    // Takes effect at once and runs no frame; `tap` and the like are needed to step the game
    // afterwards.
    o->setPosition(point.x, point.y);
    recordLine("move", args);
    return std::nullopt;
}

Result Driver::prefs(std::string_view args) {
    constexpr std::string_view form = "prefs set KEY int V | prefs set KEY text T";
    const auto [verb, afterVerb] = firstWord(args);
    const auto [key, afterKey] = firstWord(afterVerb);
    const auto [type, value] = firstWord(afterKey);
    // An empty value is refused for both types, so this command cannot store an empty text.
    // Anything after the type belongs to the value, inner blanks included.
    if (verb != "set" || key.empty() || value.empty()) return usage(form);
    PrefStore& store = engine_.prefs();
    if (type == "int") {
        const auto number = parseDecimal(value);
        if (!number) return notA("a 32-bit integer", value);
        store.setInt(std::string(key), *number);
    } else if (type == "text") {
        store.setText(std::string(key), std::string(value));
    } else {
        return usage(form);
    }
    // Commits before recording, and only on the paths that changed the store: a bad number or an
    // unknown type has returned by now.
    store.commit();
    recordLine("prefs", args);
    return std::nullopt;
}

Result Driver::ads(std::string_view args) {
    const auto [verb, rest] = firstWord(args);
    const auto w = words(rest);
    AdNetwork& network = engine_.ads();
    // The network's own refusal, such as from fill or close, ends up here and gets the verb put in
    // front of it below. The checks on the words return directly.
    Result outcome;
    if (verb == "fill") {
        if (w.empty() || w.size() > 2) return usage("ads fill KIND [N]");
        std::optional<int> place;
        if (w.size() == 2) {
            const auto number = parseDecimal(w[1]);
            // Places count from 1. With no number given, `place` stays empty and the whole kind is
            // meant.
            if (!number || *number < 1) return notA("an advert's place (1, 2, ...)", w[1]);
            place = *number;
        }
        outcome = network.fill(w[0], place);
    } else if (verb == "fail") {
        // Splits `rest` again instead of using `w`, because the message may hold blanks: `ads fail
        // banner no fill` gives the kind `banner` and the message `no fill`.
        const auto [kind, message] = firstWord(rest);
        if (message.empty()) return usage("ads fail KIND MESSAGE");
        outcome = network.fail(kind, std::string(message));
    } else if (verb == "close" || verb == "leave") {
        if (!w.empty()) return usage("ads " + std::string(verb));
        outcome = verb == "close" ? network.close() : network.leave();
    } else if (verb == "reward") {
        if (w.size() != 2) return usage("ads reward TYPE AMOUNT");
        const auto amount = parseNumberIn(w[1], -kMostAmount, kMostAmount);
        if (!amount) return notA("an amount " + rangeText(-kMostAmount, kMostAmount), w[1]);
        outcome = network.reward(std::string(w[0]), *amount);
    } else {
        return usage("ads fill|fail|close|reward|leave ...");
    }
    if (outcome) return "ads " + std::string(verb) + ": " + *outcome;
    return std::nullopt;
}

Result Driver::app(std::string_view args) {
    const auto w = words(args);
    if (w.size() == 1) {
        for (const AppEvent event : kAppEvents) {
            if (w[0] != appEventName(event)) continue;
            engine_.applicationEvent(event);
            return std::nullopt;
        }
    }
    // Reached for a wrong number of words as well as for an event name that matches none of
    // kAppEvents.
    return usage("app focus-lost|focus-regained|back");
}

Result Driver::pointerDown(std::string_view args) {
    Vec2 p;
    if (Result error = parseCanvasPoint("pointer-down X Y", args, p)) return error;
    // Only handed to the engine; a later command has to run the frame. The point may lie outside
    // the canvas, up to 1e6 either way.
    engine_.pointerDown(p);
    return std::nullopt;
}

Result Driver::pointerUp(std::string_view args) {
    Vec2 p;
    if (Result error = parseCanvasPoint("pointer-up X Y", args, p)) return error;
    engine_.pointerUp(p);
    return std::nullopt;
}

// Sets the game up as the recording's own program was: before anything has run, in an empty
// store that its `prefs set` lines then fill.
Result Driver::recording(std::string_view args) {
    const auto w = words(args);
    // The size is tested first, so the indexes here and below exist. Everything is checked before
    // the first change to the engine, and a refused line leaves the game as it was.
    if (w.size() != 6 || w[0] != "seed" || w[2] != "frame-rate" || w[4] != "ads") {
        return usage("recording seed N frame-rate HZ ads manual|auto");
    }
    // Read as 32 bits, so 4294967295 is the largest seed taken and 4294967296 is refused, not cut
    // down.
    const auto seed = parseWhole<std::uint32_t>(w[1]);
    if (!seed) return notA("a seed", w[1]);
    const auto rate = parseNumberIn(w[3], kLeastFrameRate, kMostFrameRate);
    if (!rate) return notA("a frame rate " + rangeText(kLeastFrameRate, kMostFrameRate), w[3]);
    if (w[5] != "manual" && w[5] != "auto") return notA("an ad network mode", w[5]);
    if (recorder_) return "a recording cannot be replayed while another is being made";
    if (ranALine_) return "recording comes first, before any other line";
    if (engine_.frameCount() > 0 || engine_.scene()) {
        return "recording comes first, before any frame has run";
    }
    // Repeats the check of beginReplay, as this line can also be run by a script that was not
    // started as a replay.
    if (Result notOwn = storeOfItsOwn(engine_.prefs())) return notOwn;
    engine_.random().seed(*seed);
    // The rate is at least kLeastFrameRate, so this cannot divide by zero: 0.1 gives frames of 10
    // seconds, 60 gives about 0.0167.
    engine_.setFrameDuration(1.0 / *rate);
    // An auto game's loads ended where the worker answered them, which the recording says.
    engine_.setAdMode(w[5] == "auto" ? AdMode::Replay : AdMode::Manual);
    // From here on runScript treats the script as a replay: it drops an unfinished last line and
    // ends with endReplay, even if beginReplay was not called.
    replaying_ = true;
    return std::nullopt;
}

// For commands that change something without running a frame; those that run one use
// recordFrameLine. Both do nothing when no recorder is set.
void Driver::recordLine(std::string_view command, std::string_view args) {
    if (recorder_) recorder_->scriptLine(std::string(command) + " " + std::string(args));
}

void Driver::recordFrameLine(std::string_view command, std::string_view args) {
    if (recorder_) recorder_->frameLine(std::string(command) + " " + std::string(args));
}

Result Driver::dump(std::string_view args) {
    if (!args.empty()) return usage("dump");
    output_(dumpState(engine_));
    return std::nullopt;
}

Result Driver::help(std::string_view args) {
    if (!args.empty()) return usage("help");
    Json commands = Json::array();
    // Reads the live table, so commands added through addCommand are listed with the built-in
    // ones.
    for (const auto& [name, entry] : commands_) {
        commands.push_back(Json{{"command", entry.form}, {"effect", entry.effect}});
    }
    output_(Json{{"help", {{"commands", commands}, {"scenes", engine_.sceneNames()}}}});
    return std::nullopt;
}

Result Driver::log(std::string_view args) {
    if (!args.empty()) return usage("log");
    std::uint64_t dropped = 0;
    // takeNew hands over the lines since the last call, so printing them uses them up. `dropped`
    // is put in the answer only when it is above zero.
    Json printed{{"log", engine_.log().takeNew(&dropped)}};
    if (dropped > 0) printed["dropped"] = dropped;
    output_(printed);
    return std::nullopt;
}

}  // namespace skypop
