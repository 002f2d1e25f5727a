#pragma once

// The kinds of person view. An ancestors tree asked for as vkVorfahrenNeu is
// an ancestors tree like any other, but is never reused: asking for it
// always opens a new window.
enum ViewKind : int {
    vkNachfahren = 0,     // descendants tree
    vkVorfahren = 1,      // ancestors tree
    vkPersonStd = 2,      // person data
    vkGraph = 3,          // ancestor graphic
    vkVorfahrenNeu = 4,   // ancestors tree, always a new window
};
