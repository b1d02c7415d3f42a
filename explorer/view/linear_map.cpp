// Setting a LinearMap: the one place where its factor is computed.
#include "explorer/view/linear_map.h"

void LinearMap::set(double newSrcMin, double newSrcMax, double newDstMin, double newDstMax) {
    srcMin = newSrcMin;
    srcMax = newSrcMax;
    dstMin = newDstMin;
    dstMax = newDstMax;
    factor = (newDstMax - newDstMin) / (newSrcMax - newSrcMin);
}
