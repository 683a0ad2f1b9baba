#pragma once

#include <cstdint>

// The records of the fabric framework: caller-owned network containers of PE and connection records,
// route entries and route lists. Field names and order follow the framework's published layout, which
// discovery, configuration and route generation share.

constexpr uint32_t TWFM_MAX_PORTS = 256;
constexpr uint32_t TWFM_MAX_VDIDS = 2; // places per ID size in a PE record
constexpr uint32_t TWFM_PE_UNIQUE_ID_SIZE = 256;
constexpr uint32_t TWFM_PE_COMMENT_SIZE = 512;
constexpr uint32_t TWFM_CONN_UNIQUE_ID_SIZE = 80;

// The lane speeds a port can be set to, slowest first.
inline constexpr uint32_t TWFM_LANE_SPEEDS_MHZ[] = {1250, 2500, 3125, 5000, 6250};

// The routing-table selector of the table every port shares (a switch without per-port tables).
constexpr uint8_t TWFM_SHARED_TABLE = 0xFF;

// PE type flags (ulType).
constexpr uint32_t TWFM_PE_BRIDGE = 0x01;
constexpr uint32_t TWFM_PE_SWITCH = 0x02;
constexpr uint32_t TWFM_PE_MEMORY = 0x04;
constexpr uint32_t TWFM_PE_PROCESSOR = 0x08;
constexpr uint32_t TWFM_PE_UNKNOWN = 0x10;
constexpr uint32_t TWFM_PE_NULL = 0x20;

// VDID capability (wVDIDCaps) and method (wVDIDMethod) bits.
constexpr uint16_t TWFM_VDID_SECONDARY_IDS = 0x0001;
constexpr uint16_t TWFM_VDID_ACCEPT_ALL = 0x0002;
constexpr uint16_t TWFM_VDID_ASSIGNED = 0x8000;

// Link state of a framework connection record. The network model numbers its states differently
// (Intermittent 1, Down 2); convert through the names, never by value.
enum eTWFM_LinkStatus : uint32_t
{
    eTWFM_LinkUp = 0,
    eTWFM_LinkDown = 1,
    eTWFM_LinkIntermittent = 2,
};

enum eTWFM_RouteType : uint32_t
{
    eTWFM_RouteTypeUndefined = 0,
    eTWFM_RouteTypeUnrouted = 1,
    eTWFM_RouteTypeDefault = 2,
    eTWFM_RouteTypePort = 3,
    eTWFM_RouteTypeMCast = 4,
    eTWFM_RouteTypeSpecial = 5,
};

struct RioPort
{
    uint32_t ulActive;
    uint8_t ucInitialWidth;
    uint8_t ucCurrentWidth;
    uint8_t ucCurrentLane;
    uint8_t ucOverrideWidth;
    uint32_t ulPoweredDown;
    uint32_t ulPortType;
    uint32_t ulSpeedMHz;
};

struct RioMulticastMask
{
    uint32_t ulMaskID;
    uint32_t ulNumDestIDs;
    uint32_t* pulDestIDs;
    uint32_t ulNumPorts;
    uint32_t* pulPorts;
};

struct RioPE
{
    uint32_t ulUsed;
    uint32_t ulNodeID;
    uint16_t wDeviceID;
    uint16_t wVendorID;
    uint16_t wDestID;
    uint16_t wLongDestID;
    uint16_t wVDIDCaps;
    uint16_t wNumSecondaryIDs;
    uint16_t wVDIDMethod;
    uint16_t wNumVDIDs;
    uint16_t wNumLongVDIDs;
    uint16_t awVDIDs[TWFM_MAX_VDIDS];
    uint16_t awLongVDIDs[TWFM_MAX_VDIDS];
    uint16_t wOrigDestID;
    uint16_t wOrigLongDestID;
    uint32_t ulUseLongDestIDs;
    uint32_t ulLargeTransport;
    uint32_t ulType;
    uint32_t ulNumPorts;
    uint32_t ulHasDestID;
    uint32_t ulPerPortRouting;
    uint8_t ucDefaultPort;
    RioPort aPorts[TWFM_MAX_PORTS];
    uint32_t ulMcastCapsKnown;
    uint32_t ulMcastSupported;
    uint32_t ulMcastSimpleAssoc;
    uint32_t ulMcastBlockAssoc;
    uint32_t ulMcastPerPortAssoc;
    uint32_t ulMcastNeedsRoutes;
    uint32_t ulMcastMaxAssocPerMask;
    uint32_t ulMcastMaxMasks;
    uint32_t ulNumMcastMasks;
    RioMulticastMask* pMcastMasks;
    int32_t alRouteLists[TWFM_MAX_PORTS];
    char szUniqueID[TWFM_PE_UNIQUE_ID_SIZE];
    char szComment[TWFM_PE_COMMENT_SIZE];
};

struct RioConnection
{
    uint32_t ulUsed;
    uint32_t ulLoopback;
    uint32_t ulPortA;
    uint32_t ulPEA;
    uint32_t ulPortB;
    uint32_t ulPEB;
    uint32_t ulTypeA;
    uint32_t ulTypeB;
    char szUniqueID[TWFM_CONN_UNIQUE_ID_SIZE];
    uint32_t ulStatus;
};

// The container: the framework never allocates or frees its arrays.
struct RioNetwork
{
    uint32_t ulNumPEs;
    uint32_t ulNumConns;
    uint32_t ulMaxPEs;
    uint32_t ulMaxConns;
    RioPE* pPEs;
    RioConnection* pConns;
};

struct RouteEntry
{
    uint16_t wDestID;
    uint8_t ucPort;
    uint32_t ulType;
    uint32_t ulSpecialType;
};

struct RouteList
{
    RouteEntry* pEntries; // null when the list is free
    uint32_t ulCount;
    uint32_t ulCapacity;
};

// One hop of a path from a near PE to a far PE.
struct RouteHop
{
    uint32_t ulInPort;  // port of the far PE on this link
    uint32_t ulOutPort; // port of the near PE
    uint32_t ulFarPE;
    uint32_t ulNearPE;
};
