#pragma once
// Everything a game component needs from the engine.

#include "platform/Audio.hpp"
#include "platform/Bind.hpp"
#include "platform/Collider.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Scene.hpp"
#include "platform/Text.hpp"
#include "platform/Ui.hpp"
