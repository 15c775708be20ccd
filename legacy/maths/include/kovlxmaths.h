// KovLxMaths: geometry mathematics and the numerical library.
//
// Every routine takes its visible arguments by address; the length of a text
// argument follows all visible arguments as an int32_t by value. Routines
// that deliver a real return it; most others return 0 and report through an
// out-argument, or return 1 on failure with a status, as each says.
#pragma once

// Vectors, angles, frames, lines and circles, boxes, polylines, matrices,
// linear systems, roots, 2-D transforms, small utilities, stubs.
#include "kovmaths_core.h"
// Graphs, connected components, record sorts and work-table growth.
#include "kovmaths_tables.h"
// Polynomial curves and patches: curve and patch records, the patch block,
// basis conversions, evaluation, arc length, Hermite interpolation.
#include "kovmaths_curves.h"
// The numerical library: conventions and statuses, n-space vectors and
// matrices, low-degree roots, eigen-decomposition, maps, boxes, nearest
// points, hyperplanes, placements, polynomials in several variables, and its
// solvers (roots, quadrature, conics, fits, intersections, minimisation,
// events and curve tracing).
#include "kovmaths_numeric.h"
