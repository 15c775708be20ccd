// Drafting model additions for the imported texts. Included by kovdrafting.h.
#pragma once
