#pragma once
#include "game/KesScene.h"

class TKesDebugScene : public TKesBlankScene {};
