#pragma once
// What the window's own events do to the game, through the scene's bound operations (the
// front end includes no game header): losing focus pauses a running game through the in-game
// pause, and Escape opens (or closes) the scene's quit panel where it has one.

namespace skypop {

class Engine;

// Runs MenuManager.Pause when the scene has a MenuManager and its run flag
// (Spawner.gameState) reads true. True when it paused.
bool pauseRunningGame(Engine& engine);

// Presses what the player would: the quit panel's "stay" button while the panel is open,
// else the button that opens it; without such buttons, the bound operation of the scene's
// MenuManager or MainMenuManager. True when something was pressed or run.
bool toggleQuitPanel(Engine& engine);

}  // namespace skypop
