#pragma once
// The page's options, from its address: `index.html?seed=7&ads=manual&driver`. The page hands
// them over as one argument each (`seed=7`). They are for testing and for bug reports; a
// player opens the plain page.
//
//   seed=N        the random generator's seed (default: from the clock, as the desktop's)
//   ads=auto|manual  auto (default): adverts load by themselves; manual: only a driver
//                    command fills them
//   driver        the page offers the driver's commands to scripts in the page (tests)

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads/AdTypes.hpp"

namespace skypop {

struct WebOptions {
    std::uint32_t seed = 0;  // seed=N, else from the clock
    AdMode ads = AdMode::Auto;
    bool driver = false;
};

// The options given; each one that is not understood is left at its default, and why goes
// into `problems`, for the player to see.
WebOptions parseWebOptions(const std::vector<std::string>& arguments,
                           std::vector<std::string>& problems);

}  // namespace skypop
