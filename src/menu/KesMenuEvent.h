#pragma once
// What a menu screen asks of the menu scene after a frame of input: nothing, to be closed, or to
// show the next or previous party member (the scene runs the fades around the change).

enum class TKesMenuEvent { None, Close, PageNext, PagePrevious };
