#pragma once
#include "game/KesScene.h"

class TKesTitleScene : public TKesBlankScene {};
