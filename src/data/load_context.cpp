/*
 * Defines the shared context; until filled, its zero counts make ResetBeyond clear every index.
 */
#include "data/load_context.h"

cLoadContext LoadContext;
