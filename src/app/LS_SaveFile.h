#pragma once
#include "game/KesScene.h"

class TKesSaveFileScene : public TKesBlankScene {};
