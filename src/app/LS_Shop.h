#pragma once
#include "app/KesScene.h"

class TKesShopScene : public TKesBlankScene {};
