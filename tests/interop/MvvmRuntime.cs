// Stand-in for the framework's data model assembly: the state record of a data model.
using System;

namespace brindle.MVVM.Runtime
{
    public abstract class DataModel
    {
        [Serializable]
        public struct MemberSave
        {
            public string guid;
            public object data;

            public MemberSave(string guid, object data)
            {
                this.guid = guid;
                this.data = data;
            }
        }
    }
}
