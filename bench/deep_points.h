// Places deep in the set that several benchmark families share.
#pragma once

// A minibrot of period 5070 some 8e-101 across (the scale of its copy of the
// set), on a spiral round a preperiodic point inside a copy of period 39 in
// seahorse valley: the kind of place a deep zoom ends up. Its nucleus was
// found by Newton's method (180 digits, 130 kept); its orbit never escapes.
inline const char *const kMinibrotX = "-0.743643404841865863523052148440423728479915094639153714856464630135714060708"
                                      "2038483503112456204866001712722354932676651631920066";
inline const char *const kMinibrotY = "0.1318283611879963603411752805271395228585848957016728082027577930999855026996"
                                      "96268204268386954804599615314111296872513123902369415";
