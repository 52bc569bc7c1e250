// The level's pools of enemies and of pick-ups. Setting up each new enemy joins the enemy pool with the
// enemies themselves.
#pragma once
#include "core/pool_managers.h"

class EnemyEnviroment : public PoolManagerGeneric<EnemyEnviroment> {};

class ItemEnviroment : public PoolManagerGeneric<ItemEnviroment> {};
