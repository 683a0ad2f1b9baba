#pragma once

#include "FrameworkTypes.h"

#include <cstdint>

// Record and container operations on caller-owned network containers.
void TWFM_InitPE(RioPE* pPE);
void TWFM_InitConnection(RioConnection* pConn);

// The next record of the container, initialised; null when the container is full.
RioPE* AllocPE(RioNetwork* pNetwork);
RioConnection* AllocConnection(RioNetwork* pNetwork);
RioPE* GetPE(RioNetwork* pNetwork, uint32_t ulIndex);

// The first used connection joining the two ends, in either orientation.
RioConnection* FindConnection(RioNetwork* pNetwork, uint32_t ulPEA, uint32_t ulPortA, uint32_t ulPEB,
                              uint32_t ulPortB);
// The first used connection with one end at (PE, port); the far end goes to the out-parameters.
RioConnection* FindConnectionAtPort(RioNetwork* pNetwork, uint32_t ulPE, uint32_t ulPort, uint32_t* pulFarPE,
                                    uint32_t* pulFarPort);

void SetPETypeFlags(RioPE* pPE, uint16_t wVendorID, uint16_t wDeviceID, bool bIsSwitch, bool bIsProcessor,
                    bool bIsMemory, bool bIsBridge);
void SetPEMulticastCaps(RioPE* pPE, uint32_t ulSupported, uint32_t ulSimpleAssoc, uint32_t ulBlockAssoc,
                        uint32_t ulPerPortAssoc, uint32_t ulMaxAssocPerMask, uint32_t ulMaxMasks,
                        uint32_t ulNeedsRoutes);

// Frees every route list and multicast-mask array the records hold and clears the handles and
// pointers, so a second call frees nothing twice. The mask arrays themselves stay with their owner.
void TWFM_FreePERoutes(RioPE* pPEs, uint32_t ulCount);

uint32_t* TWFM_AllocMaskDestIDs(uint32_t ulCount);
uint32_t* TWFM_AllocMaskPorts(uint32_t ulCount);
void TWFM_FreeMaskDestIDs(uint32_t* pulDestIDs);
void TWFM_FreeMaskPorts(uint32_t* pulPorts);
