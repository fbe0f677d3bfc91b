/*
 * Reads the page's arguments in order into a WebOptions that starts from the defaults and a clock
 * seed. A later valid argument replaces an earlier one of the same name; one that is not
 * understood adds a line to `problems`, and reading goes on.
 */
#include "app/web/WebOptions.hpp"

#include "app/script/CommandLine.hpp"

namespace skypop {

WebOptions parseWebOptions(const std::vector<std::string>& arguments,
                           std::vector<std::string>& problems) {
    WebOptions options;
    options.seed = clockSeed();
    for (const std::string& argument : arguments) {
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // Without an equals sign the whole argument is the name and the value is empty. `driver`
        // is accepted only in that form: `driver=1` is reported as unknown.
        const std::string value = equals == std::string::npos ? "" : argument.substr(equals + 1);
        if (name == "seed") {
            if (const std::string why = checkSeed(value); !why.empty()) {
                problems.push_back("seed " + why);
            } else {
                // std::stoul throws on text that is not a number, so checkSeed() has to come
                // first.
                options.seed = std::uint32_t(std::stoul(value));
            }
        } else if (name == "ads" && (value == "auto" || value == "manual")) {
            options.ads = value == "auto" ? AdMode::Auto : AdMode::Manual;
        } else if (name == "ads") {
            problems.push_back("ads expects auto or manual, not '" + value + "'");
        } else if (name == "driver" && equals == std::string::npos) {
            options.driver = true;
        } else {
            problems.push_back("unknown page option '" + argument + "'");
        }
    }
    return options;
}

}  // namespace skypop
