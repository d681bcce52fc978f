#pragma once
#include "app/KesScene.h"

class TKesFieldScene : public TKesBlankScene {};
