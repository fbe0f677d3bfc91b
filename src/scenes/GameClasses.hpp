#pragma once
// The game's classes with the engine's, each described by its bind hook: the driver resolves a
// class name through them before any scene holds one.

#include "platform/Bind.hpp"

namespace skypop {

Classes gameClasses();

}  // namespace skypop
