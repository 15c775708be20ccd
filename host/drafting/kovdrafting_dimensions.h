// Drafting model additions for the imported dimensions. Included by kovdrafting.h.
#pragma once
