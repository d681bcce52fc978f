#pragma once
#include "game/KesScene.h"

class TKesShopScene : public TKesBlankScene {};
